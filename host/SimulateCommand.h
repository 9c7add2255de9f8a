// The `simulate` command of the stand-in host.
#pragma once

namespace verdane::host {

// Runs `verdane simulate [--scenario FILE] [--days N] [--dt MINUTES] [--out DIR] [PLUGIN]`
// (argv[1] is "simulate"); calls `usage` and returns its result when the arguments are off.
int SimulateCommand(int argc, char** argv, int (*usage)());

}  // namespace verdane::host
