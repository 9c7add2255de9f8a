// The plug-in's exported entry points and data symbols.
