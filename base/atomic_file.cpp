// Whole-or-nothing file replacement through temporary files and renames.
#include "base/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "base/export_error.h"

namespace base {

namespace {

namespace fs = std::filesystem;

std::string ErrnoText(int error) {
  return std::generic_category().message(error);
}

// Creates a new, empty file named `prefix` and a suffix of its own in `folder`; `what` names the
// file in the message of a failure. O_EXCL: no other file is ever truncated by mistake.
fs::path CreateExclusive(const fs::path& folder, const std::string& prefix, const fs::path& what) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    const std::string suffix = std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                               std::to_string(static_cast<unsigned long long>(ticks) % 1000000);
    const fs::path candidate = folder / (prefix + suffix);
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return candidate;
    }
    if (errno != EEXIST) {
      throw ExportError("Can't create " + what.string() + ": " + ErrnoText(errno) + ".");
    }
  }
  throw ExportError("Can't create " + what.string() + ": no free temporary name.");
}

fs::path CreateTemporaryBeside(const fs::path& landing, const fs::path& target) {
  return CreateExclusive(landing.parent_path(), "." + landing.filename().string() + ".tmp", target);
}

// Flushes the file's data to the disk, so that the rename never exposes a file still in the
// page cache only. Returns 0 or the errno value of the failure.
int SyncFile(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return errno;
  }
  const int result = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return result;
}

bool UnderSystemFolder(const fs::path& path) {
  const fs::path absolute = path.is_absolute() ? path : fs::absolute(path);
  auto part = absolute.begin();
  if (part == absolute.end() || ++part == absolute.end()) {
    return false;
  }
  return *part == "dev" || *part == "proc";
}

// Where a write to `target` lands: the target with its symbolic links followed, or an empty path
// when the target is to be written in place (not a regular file, or a system file).
fs::path Landing(const fs::path& target) {
  if (UnderSystemFolder(target)) {
    return {};
  }
  std::error_code error;
  const fs::file_status status = fs::status(target, error);
  if (fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status)) {
    return {};
  }
  // Follow the chain of links by hand: a dangling link names the file to be created.
  fs::path landing = target;
  for (int hop = 0; hop < 40; ++hop) {
    if (!fs::is_symlink(fs::symlink_status(landing, error))) {
      return UnderSystemFolder(landing) ? fs::path() : landing;
    }
    const fs::path next = fs::read_symlink(landing, error);
    if (error) {
      throw ExportError("Can't create " + target.string() + ": " + error.message() + ".");
    }
    landing = next.is_absolute() ? next : landing.parent_path() / next;
  }
  throw ExportError("Can't create " + target.string() + ": too many levels of symbolic links.");
}

// Writes `text` into the existing file `target` as it stands (a FIFO, a terminal, a device).
void WriteInPlace(const fs::path& target, const std::string& text) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) {
    throw ExportError("Can't write " + target.string() + ": " + ErrnoText(errno) + ".");
  }
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      const int error = errno;
      ::close(fd);
      throw ExportError("Can't write " + target.string() + ": " + ErrnoText(error) + ".");
    }
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

void RemoveQuietly(const fs::path& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
}

} // namespace

AtomicFileSet::~AtomicFileSet() {
  for (const Entry& entry : entries_) {
    if (!entry.temporary.empty()) {
      RemoveQuietly(entry.temporary);
    }
  }
}

void AtomicFileSet::Stage(const fs::path& target, const std::function<void(std::ostream&)>& write) {
  Entry entry;
  entry.target = target;
  entry.landing = Landing(target);
  if (entry.landing.empty()) {
    std::ostringstream text;
    write(text);
    entry.inPlace = std::move(text).str();
    entries_.push_back(std::move(entry));
    return;
  }
  entry.temporary = CreateTemporaryBeside(entry.landing, target);
  // Registered at once, so that the destructor removes the temporary on every way out.
  entries_.push_back(entry);

  std::error_code error;
  const fs::file_status existing = fs::status(entry.landing, error);
  if (!error && fs::is_regular_file(existing)) {
    fs::permissions(entry.temporary, existing.permissions(), fs::perm_options::replace, error);
  }
  {
    std::ofstream out(entry.temporary, std::ios::binary | std::ios::trunc);
    if (!out) {
      throw ExportError("Can't create " + target.string() + ".");
    }
    write(out);
    out.flush();
    if (!out) {
      throw ExportError("Can't write " + target.string() + ".");
    }
    out.close();
    if (out.fail()) {
      throw ExportError("Can't write " + target.string() + ".");
    }
  }
  if (const int syncError = SyncFile(entry.temporary); syncError != 0) {
    throw ExportError("Can't write " + target.string() + ": " + ErrnoText(syncError) + ".");
  }
}

void AtomicFileSet::Commit() {
  for (const Entry& entry : entries_) {
    if (entry.temporary.empty()) {
      WriteInPlace(entry.target, entry.inPlace);
    }
  }
  for (Entry& entry : entries_) {
    if (entry.temporary.empty()) {
      continue;
    }
    std::error_code error;
    fs::rename(entry.temporary, entry.landing, error);
    if (error) {
      throw ExportError("Can't replace " + entry.target.string() + ": " + error.message() + ".");
    }
    entry.temporary.clear();
  }
  entries_.clear();
}

void WriteFileAtomically(const fs::path& target, const std::function<void(std::ostream&)>& write) {
  AtomicFileSet file;
  file.Stage(target, write);
  file.Commit();
}

fs::path CreateUniqueFile(const fs::path& folder, const std::string& prefix) {
  return CreateExclusive(folder, prefix, folder / prefix);
}

} // namespace base
