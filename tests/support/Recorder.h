// Records every report that reaches the host's message callback.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "zvqe/ZVQEObject.h"

namespace verdane::testing {

struct Report {
  int level;
  std::string message;
  std::string function;
  std::string file;
  int line;
  std::string full_name;
  bool null_full_name;
};

// Registers itself as the message callback while it lives.
class Recorder {
 public:
  Recorder() {
    active_ = this;
    ZVQERegisterMessageCallback(&Record);
  }
  ~Recorder() {
    ZVQERegisterMessageCallback(nullptr);
    active_ = nullptr;
  }

  std::vector<Report> reports;

  // The messages in order, for compact comparisons.
  std::vector<std::string> Messages() const {
    std::vector<std::string> messages;
    for (const Report& report : reports) messages.push_back(report.message);
    return messages;
  }
  void Clear() { reports.clear(); }

  static void ZVQE_CALLBACK Record(int level, const char* message, const char* function,
                                   const char* file, int line, char* full_name) {
    active_->reports.push_back({level, message, function, file, line,
                                full_name != nullptr ? full_name : "", full_name == nullptr});
    std::free(full_name);  // the host owns the copy
  }

 private:
  static inline Recorder* active_ = nullptr;
};

// A callback of its own for each list, for tests that tell two registered callbacks apart:
// appends each message to `messages`.
template <std::vector<std::string>& messages>
void ZVQE_CALLBACK Collect(int, const char* message, const char*, const char*, int,
                           char* full_name) {
  messages.push_back(message);
  std::free(full_name);
}

}  // namespace verdane::testing
