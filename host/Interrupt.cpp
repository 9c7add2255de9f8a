/*
 * Notes SIGINT and SIGTERM in a flag for as long as an InterruptWatch lives, so long work can poll
 * the flag and stop by throwing Interrupted. The watch saves each signal's prior action and its
 * destructor puts it back; a signal that was ignored stays ignored. EndBy then ends the process by
 * the noted signal itself.
 */
#include "host/Interrupt.h"

#include <unistd.h>

namespace verdane::host {
namespace {

// The number of the last signal noted; 0 when none. Each new watch clears it.
volatile std::sig_atomic_t noted = 0;

void Note(int signal) { noted = signal; }

void Watch(int signal, struct sigaction& before) {
  sigaction(signal, nullptr, &before);
  if (before.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = &Note;
  sigemptyset(&action.sa_mask);
  // Interrupted writes restart; a second signal finds the default action.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  sigaction(signal, &action, nullptr);
}

const char* SignalName(int signal) {
  return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal";
}

}  // namespace

InterruptWatch::InterruptWatch() {
  noted = 0;
  Watch(SIGINT, interrupt_);
  Watch(SIGTERM, terminate_);
}

InterruptWatch::~InterruptWatch() {
  sigaction(SIGINT, &interrupt_, nullptr);
  sigaction(SIGTERM, &terminate_, nullptr);
}

int Interruption() { return noted; }

Interrupted::Interrupted(int signal, const std::string& more)
    : std::runtime_error(std::string("interrupted by ") + SignalName(signal) + more),
      signal_(signal) {}

void StopIfInterrupted() {
  // The flag is read once, so the signal thrown is the one that was tested.
  if (const int signal = noted) throw Interrupted(signal);
}

// Restores the default action and raises the signal, so the parent sees the process end by that
// signal rather than by an exit status.
void EndBy(int signal) {
  std::signal(signal, SIG_DFL);
  std::raise(signal);
  _exit(128 + signal);  // should the signal be blocked
}

}  // namespace verdane::host
