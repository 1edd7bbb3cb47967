// The whole-or-nothing file replacement that every export writes through: a failed write never
// leaves a half-written target nor a temporary file behind.
#include "base/atomic_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <thread>

#include "base/export_error.h"
#include "tests/support/golden.h"
#include "tests/support/scratch_folder.h"

namespace turnsim {
namespace {

namespace fs = std::filesystem;
using testing::ReadWholeFile;
using testing::ScratchWorkingFolder;
using testing::WriteWholeFile;

std::size_t EntriesIn(const fs::path& folder) {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(WriteFileAtomically, ReplacesTheTargetAndLeavesNothingElse) {
  ScratchWorkingFolder folder;
  WriteWholeFile("out.txt", "old contents\n");
  ::chmod("out.txt", 0640);

  base::WriteFileAtomically("out.txt", [](std::ostream& out) { out << "new\nlines\n"; });

  EXPECT_EQ(ReadWholeFile("out.txt"), "new\nlines\n");
  EXPECT_EQ(EntriesIn(folder.path()), 1u);
  EXPECT_EQ(fs::status("out.txt").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(WriteFileAtomically, CreatesANewFileInAnotherFolder) {
  ScratchWorkingFolder folder;
  fs::create_directory("sub");
  base::WriteFileAtomically(folder.path() / "sub" / "a.x", [](std::ostream& out) { out << "x"; });
  EXPECT_EQ(ReadWholeFile("sub/a.x"), "x");
  EXPECT_EQ(EntriesIn("sub"), 1u);
}

// The writer fails half way: the old file must survive untouched and the exception must reach
// the caller as it was thrown.
TEST(WriteFileAtomically, AFailingWriterLeavesTheTargetAsItWas) {
  ScratchWorkingFolder folder;
  WriteWholeFile("out.txt", "old contents\n");
  EXPECT_THROW(base::WriteFileAtomically("out.txt",
                                         [](std::ostream& out) {
                                           out << "half";
                                           throw std::out_of_range("writer failed");
                                         }),
               std::out_of_range);
  EXPECT_EQ(ReadWholeFile("out.txt"), "old contents\n");
  EXPECT_EQ(EntriesIn(folder.path()), 1u);
}

TEST(WriteFileAtomically, ReportsAFileThatCannotBeWritten) {
  ScratchWorkingFolder folder;
  // A missing folder: nothing can be created there.
  EXPECT_THROW(base::WriteFileAtomically("missing/out.txt", [](std::ostream& out) { out << "x"; }),
               base::ExportError);
  // A folder in the target's place: the rename over it fails; the folder stays.
  fs::create_directory("taken");
  WriteWholeFile("taken/keep", "k");
  EXPECT_THROW(base::WriteFileAtomically("taken", [](std::ostream& out) { out << "x"; }),
               base::ExportError);
  EXPECT_TRUE(fs::is_directory("taken"));
  EXPECT_EQ(ReadWholeFile("taken/keep"), "k");
  EXPECT_EQ(EntriesIn(folder.path()), 1u);
}

// A target that is a symbolic link was once replaced by a regular file, the link's target left as
// it was: the file the link names is replaced, and the link stays a link.
TEST(WriteFileAtomically, FollowsSymbolicLinks) {
  ScratchWorkingFolder folder;
  fs::create_directory("real");
  WriteWholeFile("real/list.txt", "old\n");
  fs::create_symlink("real/list.txt", "link.txt");
  fs::create_symlink("link.txt", "chain.txt");
  fs::create_symlink("real/new.txt", "dangling.txt");

  base::WriteFileAtomically("chain.txt", [](std::ostream& out) { out << "new\n"; });
  base::WriteFileAtomically("dangling.txt", [](std::ostream& out) { out << "made\n"; });

  EXPECT_TRUE(fs::is_symlink("link.txt"));
  EXPECT_TRUE(fs::is_symlink("chain.txt"));
  EXPECT_TRUE(fs::is_symlink("dangling.txt"));
  EXPECT_EQ(ReadWholeFile("real/list.txt"), "new\n");
  EXPECT_EQ(ReadWholeFile("real/new.txt"), "made\n");
  EXPECT_EQ(EntriesIn("real"), 2u);

  fs::create_symlink("loop-a", "loop-b");
  fs::create_symlink("loop-b", "loop-a");
  EXPECT_THROW(base::WriteFileAtomically("loop-a", [](std::ostream& out) { out << "x"; }),
               base::ExportError);
}

// A FIFO (or a device, such as /dev/stdout) was replaced by a regular file: it is written into.
TEST(WriteFileAtomically, WritesIntoAFifoInPlace) {
  ScratchWorkingFolder folder;
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  std::string received;
  std::thread reader([&received] {
    const int fd = ::open("pipe", O_RDONLY);
    char buffer[64];
    for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
      received.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
  });
  base::WriteFileAtomically("pipe", [](std::ostream& out) { out << "through the pipe\n"; });
  reader.join();
  EXPECT_EQ(received, "through the pipe\n");
  EXPECT_TRUE(fs::is_fifo("pipe"));
  EXPECT_EQ(EntriesIn(folder.path()), 1u);

  // A device is written in place too; /dev/null takes anything and stays what it is.
  base::WriteFileAtomically("/dev/null", [](std::ostream& out) { out << "gone"; });
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A set of files replaces its targets only when every one of them was written.
TEST(AtomicFileSet, ReplacesAllTargetsOrNone) {
  ScratchWorkingFolder folder;
  WriteWholeFile("a.txt", "old a\n");
  WriteWholeFile("b.txt", "old b\n");
  {
    base::AtomicFileSet files;
    files.Stage("a.txt", [](std::ostream& out) { out << "new a\n"; });
    EXPECT_THROW(files.Stage("missing/c.txt", [](std::ostream& out) { out << "c"; }),
                 base::ExportError);
    EXPECT_THROW(
        files.Stage("b.txt", [](std::ostream&) { throw std::runtime_error("writer failed"); }),
        std::runtime_error);
    // Never committed: the destructor takes the temporaries away.
  }
  EXPECT_EQ(ReadWholeFile("a.txt"), "old a\n");
  EXPECT_EQ(ReadWholeFile("b.txt"), "old b\n");
  EXPECT_EQ(EntriesIn(folder.path()), 2u);

  base::AtomicFileSet files;
  files.Stage("a.txt", [](std::ostream& out) { out << "new a\n"; });
  files.Stage("b.txt", [](std::ostream& out) { out << "new b\n"; });
  EXPECT_EQ(ReadWholeFile("a.txt"), "old a\n"); // staged, not yet committed
  files.Commit();
  EXPECT_EQ(ReadWholeFile("a.txt"), "new a\n");
  EXPECT_EQ(ReadWholeFile("b.txt"), "new b\n");
  EXPECT_EQ(EntriesIn(folder.path()), 2u);
}

TEST(CreateUniqueFile, NeverOpensAFileThatIsThere) {
  ScratchWorkingFolder folder;
  const fs::path first = base::CreateUniqueFile(folder.path(), "copy.");
  const fs::path second = base::CreateUniqueFile(folder.path(), "copy.");
  EXPECT_NE(first, second);
  EXPECT_EQ(first.parent_path(), folder.path());
  EXPECT_TRUE(first.filename().string().starts_with("copy."));
  EXPECT_EQ(fs::file_size(first), 0u);
  EXPECT_THROW(base::CreateUniqueFile(folder.path() / "missing", "copy."), base::ExportError);
}

} // namespace
} // namespace turnsim
