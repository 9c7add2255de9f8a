// The files of a run in its output directory: run.csv (the rows), run.gp (the plot's gnuplot
// script) and run.svg (the plot).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace verdane::host {

// A run's output directory, held by the run from before its first row until its files have
// their names. A run writes its files as run.partial.csv and so on, each created new, and they
// take their names only once the whole run has succeeded: a failed run leaves an earlier run's
// files as they were, and its own rows under a name that says what they are.
//
// The directory is known to the system by a descriptor, so its name from outside is never
// parsed again (gnuplot runs in it and sees only the fixed names), and it is locked: a second
// run into it is refused at once instead of mixing its files with this run's. The lock goes
// with the descriptor, also when the process dies.
class RunFiles {
 public:
  // Makes the directory if it is not there and takes it. Throws std::runtime_error when it
  // cannot, when another run holds it, or when a run's file could not take its name there (a
  // directory named run.svg).
  explicit RunFiles(std::string directory);
  ~RunFiles();
  RunFiles(const RunFiles&) = delete;
  RunFiles& operator=(const RunFiles&) = delete;

  // The file's name in the directory ("run.partial.csv"): what gnuplot is given.
  static std::string Name(const char* extension, bool partial);
  // The file's path, as it is.
  std::string Path(const char* extension) const;
  // The file as messages show it, the directory's name escaped.
  std::string Final(const char* extension) const { return Shown(Name(extension, false)); }
  std::string Partial(const char* extension) const { return Shown(Name(extension, true)); }
  // The directory, for running gnuplot in it.
  int Descriptor() const { return directory_; }

  // Creates the partial file anew (readable too): a stale one goes first (a link itself, never
  // what it points at), and the file is made exclusively, so nothing that was there is
  // written through. Throws std::runtime_error when it cannot.
  std::FILE* CreatePartial(const char* extension) const;
  void RemovePartial(const char* extension) const;
  // Gives the partial files their names. Without a plot, an earlier run's plot goes; the
  // script stays, to draw the plot once gnuplot is there. Throws std::runtime_error, saying
  // which files are this run's, when a name cannot be given.
  void Publish(bool plotted) const;
  // The files a run publishes, as messages list them: "DIR/run.csv, DIR/run.gp and ...".
  std::string Published(bool plotted) const;
  // What a failed run left as it was, for its message: empty when there was no earlier run.
  std::string Untouched() const;

 private:
  static std::vector<const char*> Extensions(bool plotted);
  const char* Separator() const;  // between the directory and a file's name
  std::string Shown(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // Why a file of the run could not take its name (a directory there), or empty.
  std::string InTheWay() const;

  std::string name_;
  int directory_ = -1;
};

}  // namespace verdane::host
