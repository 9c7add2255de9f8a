/*
 * Keeps the plug-in's messages in one process-wide log, made on the first Get. Receive counts
 * warnings in total and per "full name: message" key, and counts and prints errors to stderr at
 * once. PrintWarnings summarises the keys, most frequent first.
 */
#include "host/Messages.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace verdane::host {

MessageLog& MessageLog::Get() {
  static MessageLog log;
  return log;
}

void ZVQE_CALLBACK MessageLog::Receive(int level, const char* message, const char* function,
                                       const char*, int, char* full_name) {
  MessageLog& log = Get();
  const std::string name = full_name != nullptr ? full_name : "";
  // The name is copied into `name` first, so freeing it here leaves nothing dangling.
  std::free(full_name);  // the host owns the copy
  if (level == zvqe::kWarning) {
    ++log.warnings_;
    ++log.per_quantity_[name + ": " + (message != nullptr ? message : "")];
    return;
  }
  ++log.errors_;
  std::fprintf(stderr, "verdane: plug-in error: %s (%s) [%s]\n", message != nullptr ? message : "",
               function != nullptr ? function : "", name.c_str());
}

void MessageLog::Clear() { *this = MessageLog(); }

void MessageLog::PrintWarnings(std::FILE* out, int limit) const {
  if (warnings_ == 0) return;
  std::vector<std::pair<std::string, long>> sorted(per_quantity_.begin(), per_quantity_.end());
  // Stable, so keys with equal counts keep the map's alphabetical order.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  std::fprintf(out, "%ld bound warning(s) on %zu quantit%s:\n", warnings_, sorted.size(),
               sorted.size() == 1 ? "y" : "ies");
  // For example, seven keys with a limit of 5 print five lines, then "... and 2 more".
  const int shown = std::min<int>(limit, static_cast<int>(sorted.size()));
  for (int i = 0; i < shown; ++i)
    std::fprintf(out, "  %ldx %s\n", sorted[i].second, sorted[i].first.c_str());
  if (shown < static_cast<int>(sorted.size()))
    std::fprintf(out, "  ... and %zu more\n", sorted.size() - shown);
}

}  // namespace verdane::host
