/*
 * Implements a run's output directory. The constructor makes the directory if needed, opens it as
 * a descriptor and takes an exclusive non-blocking flock on it. Every later file operation goes
 * through that descriptor with the *at calls, so the directory's name serves only Path and
 * messages. CreatePartial and RemovePartial handle the run.partial.* files. Publish checks with
 * InTheWay that no directory blocks a final name, then renames the partial files over the run.*
 * names in kRunFiles order. Listed, Final and Partial build the messages that say which file has
 * which name.
 */
#include "host/RunFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include "host/Output.h"

namespace verdane::host {
namespace {

// This order is the order Publish renames in and messages list the files in: csv, gp, svg.
constexpr const char* kRunFiles[] = {"csv", "gp", "svg"};

std::string WithReason(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& names) {
  std::string listed;
  for (std::size_t i = 0; i < names.size(); ++i)
    listed += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return listed;
}

}  // namespace

RunFiles::RunFiles(std::string directory) : name_(std::move(directory)) {
  const std::string shown = Escaped(name_);
  // EEXIST is no failure: an existing directory is opened and locked just like a new one.
  int error = mkdir(name_.c_str(), 0777) == 0 ? 0 : errno;
  if (error == 0 || error == EEXIST) {
    directory_ = open(name_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A file of that name, not a directory: the directory cannot be made.
    if (directory_ < 0 && errno != ENOTDIR) error = errno;
  }
  // directory_ is still -1 both when mkdir failed and when open failed; error then holds the
  // reason to show.
  if (directory_ < 0)
    throw std::runtime_error(WithReason("cannot create the output directory " + shown, error));
  try {
    // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK instead of waiting; the
    // lock lasts as long as directory_ stays open.
    if (flock(directory_, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK)
        throw std::runtime_error("another run is writing into " + shown +
                                 ": this run leaves it alone (wait for that one, or give this "
                                 "one another --out)");
      throw std::runtime_error(WithReason("cannot lock the output directory " + shown, errno));
    }
    if (const std::string why = InTheWay(); !why.empty()) throw std::runtime_error(why);
  } catch (...) {
    close(directory_);
    throw;
  }
}

RunFiles::~RunFiles() { close(directory_); }

std::string RunFiles::Name(const char* extension, bool partial) {
  return std::string(partial ? "run.partial." : "run.") + extension;
}

// Example: "out" gives "/" and "out/" gives "", so Path is out/run.csv either way.
const char* RunFiles::Separator() const { return name_.ends_with('/') ? "" : "/"; }

std::string RunFiles::Path(const char* extension) const {
  return name_ + Separator() + Name(extension, false);
}

std::string RunFiles::Shown(const std::string& name) const {
  return Escaped(name_) + Separator() + name;
}

bool RunFiles::Exists(const std::string& name) const {
  struct stat status {};
  // With AT_SYMLINK_NOFOLLOW the name itself is checked, so even a dangling link counts as
  // existing.
  return fstatat(directory_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

std::string RunFiles::InTheWay() const {
  for (const char* extension : kRunFiles) {
    struct stat status {};
    const std::string name = Name(extension, false);
    // Only a directory blocks a name; a file or link already there is replaced by renameat when
    // the files are published.
    if (fstatat(directory_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISDIR(status.st_mode))
      return Shown(name) + " is a directory: a run's file cannot take its name";
  }
  return "";
}

std::FILE* RunFiles::CreatePartial(const char* extension) const {
  const std::string name = Name(extension, true);
  // ENOENT only means there was no stale file; unlinkat with flags 0 removes a link itself, not
  // its target.
  if (unlinkat(directory_, name.c_str(), 0) != 0 && errno != ENOENT)
    throw std::runtime_error(WithReason("cannot remove the stale " + Shown(name), errno));
  const int file =
      openat(directory_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (file < 0) throw std::runtime_error(WithReason("cannot create " + Shown(name), errno));
  std::FILE* stream = fdopen(file, "w");
  // No FILE owns the descriptor yet, so it is closed here, after errno has been saved for the
  // message.
  if (stream == nullptr) {
    const int error = errno;
    close(file);
    throw std::runtime_error(WithReason("cannot create " + Shown(name), error));
  }
  return stream;
}

void RunFiles::RemovePartial(const char* extension) const {
  unlinkat(directory_, Name(extension, true).c_str(), 0);
}

std::vector<const char*> RunFiles::Extensions(bool plotted) {
  std::vector<const char*> extensions;
  for (const char* extension : kRunFiles)
    if (plotted || std::strcmp(extension, "svg") != 0) extensions.push_back(extension);
  return extensions;
}

std::string RunFiles::Published(bool plotted) const {
  std::vector<std::string> names;
  for (const char* extension : Extensions(plotted)) names.push_back(Final(extension));
  return Listed(names);
}

void RunFiles::Publish(bool plotted) const {
  const std::vector<const char*> extensions = Extensions(plotted);
  // Where a name cannot be given, the message lists the run's files under the names they have.
  std::size_t renamed = 0;
  const auto failed = [&](const std::string& why) {
    std::vector<std::string> now;
    // Files before index `renamed` already carry their final names; the rest are still partial.
    // Example: if the gp rename fails, renamed is 1 and the message lists run.csv and
    // run.partial.gp.
    for (std::size_t i = 0; i < extensions.size(); ++i)
      now.push_back(i < renamed ? Final(extensions[i]) : Partial(extensions[i]));
    return std::runtime_error(why + "; this run's files are " + Listed(now));
  };
  // Checked first, so that a name that cannot be given leaves every file as it was.
  if (const std::string why = InTheWay(); !why.empty()) throw failed(why);
  // Without a plot, an earlier run.svg is removed before any rename, so it cannot remain beside
  // this run's CSV; a missing one is fine.
  if (!plotted && unlinkat(directory_, Name("svg", false).c_str(), 0) != 0 && errno != ENOENT)
    throw failed(WithReason("cannot remove the earlier plot " + Final("svg"), errno));
  for (const char* extension : extensions) {
    if (renameat(directory_, Name(extension, true).c_str(), directory_,
                 Name(extension, false).c_str()) != 0)
      throw failed(
          WithReason("cannot rename " + Partial(extension) + " to " + Final(extension), errno));
    ++renamed;
  }
}

std::string RunFiles::Untouched() const {
  // Only an earlier run.csv counts as an earlier run; its plot is mentioned only alongside it.
  if (!Exists(Name("csv", false))) return "";
  return "the earlier run's " + Final("csv") + (Exists(Name("svg", false)) ? " and plot" : "") +
         " are untouched";
}

}  // namespace verdane::host
