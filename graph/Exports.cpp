// The palette's exported C functions and data symbol.
