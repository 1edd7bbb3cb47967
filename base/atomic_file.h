// Writing files so that each is either replaced completely or not at all: the text goes to a
// temporary file in the target's folder, which is renamed over the target when complete. A set
// of files can be replaced together, after every one of them was written.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace base {

// Calls `write` with a stream on a new temporary file beside `target`, then renames the file over
// `target`. Throws ExportError when the file cannot be created, written or renamed; an exception
// thrown by `write` is passed on unchanged. On every failure the temporary file is removed and
// `target` is left as it was. A replaced target keeps its permissions. Text is written as is
// (line ends are LF).
//
// A target that is a symbolic link is followed: the file it names is replaced, the link stays.
// A target that exists and is not a regular file (a FIFO, a terminal, a device) and any path
// under /dev or /proc is written in place, without a temporary: such a file cannot be replaced.
void WriteFileAtomically(const std::filesystem::path& target,
                         const std::function<void(std::ostream&)>& write);

// Files written together: Stage writes each to its temporary, Commit replaces all targets. A set
// that is destroyed without Commit removes its temporaries and leaves every target as it was.
class AtomicFileSet {
public:
  AtomicFileSet() = default;
  ~AtomicFileSet();
  AtomicFileSet(const AtomicFileSet&) = delete;
  AtomicFileSet& operator=(const AtomicFileSet&) = delete;

  // Writes the contents of `target` to a new temporary beside it (or, for a file written in
  // place, into memory). Throws as WriteFileAtomically does; nothing already staged is lost.
  void Stage(const std::filesystem::path& target, const std::function<void(std::ostream&)>& write);
  // Writes the files written in place, then renames every temporary over its target, in the
  // order staged. Throws ExportError on the first failure; the targets not yet reached keep
  // their old contents.
  void Commit();

private:
  struct Entry {
    std::filesystem::path target;    // as given, for messages
    std::filesystem::path landing;   // the file replaced: the target with its links followed
    std::filesystem::path temporary; // empty for a file written in place
    std::string inPlace;             // the contents of a file written in place
  };
  std::vector<Entry> entries_;
};

// Creates a new, empty file whose name begins with `prefix` and ends with characters of its own,
// in `folder` (the working directory when empty), and returns its path. The name is taken
// exclusively, so no existing file is ever opened. Throws ExportError when none can be created.
std::filesystem::path CreateUniqueFile(const std::filesystem::path& folder,
                                       const std::string& prefix);

} // namespace base
