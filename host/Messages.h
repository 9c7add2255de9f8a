// The host's message callback for long runs: errors are printed as they arrive, bound
// warnings are counted per quantity and summarised once, since a run can raise thousands.
#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "zvqe/ZVQEObject.h"

namespace verdane::host {

class MessageLog {
 public:
  // The one log of the process: the plug-in's callback is one process-wide pointer too.
  static MessageLog& Get();
  static void ZVQE_CALLBACK Receive(int level, const char* message, const char* function,
                                    const char* file, int line, char* full_name);

  void Clear();
  long Warnings() const { return warnings_; }
  long Errors() const { return errors_; }
  // One line per quantity that raised warnings, the most frequent first, at most `limit`.
  void PrintWarnings(std::FILE* out, int limit = 5) const;

 private:
  long warnings_ = 0;
  long errors_ = 0;
  std::map<std::string, long> per_quantity_;  // "full name: message" -> count
};

}  // namespace verdane::host
