// The `simulate` command of the stand-in host.
#pragma once

namespace verdane::host {

// Runs `verdane simulate [--scenario FILE] [--days N] [--dt MINUTES] [--rtol R] [--out DIR]
// [PLUGIN]`
// (argv[1] is "simulate"). Throws UsageError for arguments it does not take, and
// std::runtime_error for a run that failed, after everything else was checked; the output
// directory is created only then.
int SimulateCommand(int argc, char** argv);

}  // namespace verdane::host
