// SIGINT and SIGTERM during a run. The run stops where its files are whole: the handlers only
// note the signal, and the run looks for it after each row and while it waits for gnuplot.
#pragma once

#include <csignal>
#include <stdexcept>
#include <string>

namespace verdane::host {

// Notes SIGINT and SIGTERM while it lives. A signal that the process was started ignoring
// stays ignored (a shell's background jobs ignore SIGINT); a second signal of a kind ends the
// process at once, as it would have without the watch.
class InterruptWatch {
 public:
  InterruptWatch();
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

 private:
  struct sigaction interrupt_ {
  }, terminate_{};  // as they were
};

// The signal noted since the watch began, or 0.
int Interruption();

// A run stopped for a signal. The command says so, then ends the process by the same signal,
// so that whoever started it sees it ended by the signal (a shell's status 130 or 143).
class Interrupted : public std::runtime_error {
 public:
  // "interrupted by SIGINT", then `more`.
  explicit Interrupted(int signal, const std::string& more = "");
  int Signal() const { return signal_; }

 private:
  int signal_;
};

// Throws Interrupted when a signal was noted.
void StopIfInterrupted();

// Ends the process by `signal` with its default action.
[[noreturn]] void EndBy(int signal);

}  // namespace verdane::host
