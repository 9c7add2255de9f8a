// The `simulate` command of the stand-in host.
#pragma once

namespace verdane::host {

// The longest run the command takes (d): ten years, about a minute of CPU time for the default
// scenario. A run's rows are bounded apart, by kMaxSamples.
inline constexpr double kMaxDays = 3650;
// The shortest (d): a second. On runs of some 1e-170 d the solver cannot even start.
inline constexpr double kMinDays = 1.0 / (24 * 60 * 60);

// Runs `verdane simulate [--scenario FILE] [--days N] [--dt MINUTES] [--out DIR] [PLUGIN]`
// (argv[1] is "simulate"). Throws UsageError for arguments it does not take, and
// std::runtime_error for a run that failed, after everything else was checked; the output
// directory is created only then.
int SimulateCommand(int argc, char** argv);

}  // namespace verdane::host
