// The MODT model reader: the profile section, element groups, the temporary copy and every
// refusal of a bad model.
#include "turnsim/input/modt_model.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <sstream>

#include "base/messages.h"
#include "tests/support/contours.h"
#include "tests/support/recording_messages.h"
#include "tests/support/scratch_folder.h"
#include "turnsim/input/file_error.h"

namespace turnsim {
namespace {

using testing::ReadWholeFile;
using testing::RecordingMessages;
using testing::ScratchFolder;
using testing::WriteWholeFile;

// TEST_FIXTURES comes from the build. shaft.~~ is the model whose profile is kShaftProfile.
const std::string kShaft = std::string(TEST_FIXTURES) + "/shaft.~~";

// Builds one expected record field by field, so that kShaftProfile can be written as a table of
// calls.
Otr Element(std::int32_t type, std::int32_t number, std::int16_t attribute, XZPoint start,
            XZPoint end, XZPoint centre, float radius, std::uint8_t spindle) {
  Otr e;
  e.type = type;
  e.number = number;
  e.attribute = attribute;
  e.start = start;
  e.end = end;
  e.centre = centre;
  e.radius = radius;
  e.spindle = spindle;
  return e;
}

// Points are written (X, Z).
const Contour kShaftProfile = {
    Element(kLine, 1, 3, {0, 0}, {20, 0}, {}, 0, 0),
    Element(kArc, 2, 0, {20, 0}, {25, 5}, {20, 5}, 5, 0),
    Element(kLine, 3, -7, {25, 5}, {25, 60}, {}, 0, 0),
    // Kind -1 with radius 5 runs the other way: radius -5.
    Element(kArc, 4, 0, {25, 60}, {20, 65}, {20, 60}, -5, 0),
    // Attribute 40000 keeps its 16 bits; spindle flag 7 sets the mark.
    Element(kLine, 5, -25536, {20, 65}, {20, 80}, {}, 0, 1),
    Element(kLine, 6, 0, {20, 80}, {12.5f, 80}, {}, 0, 1),
    // Kind 1 with radius -5 keeps -5.
    Element(kArc, 7, 0, {12.5f, 80}, {7.5f, 85}, {12.5f, 85}, -5, 1),
};

// Exactly the records expected, every field.
void ExpectProfile(const Contour& actual, const Contour& expected) {
  testing::ExpectContour(actual, expected, {.tolerance = 0.0f, .records = true});
}

// Feeds text straight to the static ParseProfile. The temporary copy is skipped, so the section
// and error cases need no files.
Contour Parse(const std::string& text) {
  std::istringstream in(text);
  return ModtModel::ParseProfile(in);
}

// A header with kind field 0, followed by the four value lines a line element needs. Several cases
// below repeat it to count elements.
const std::string kOneLine = "E:1:0:0:0\n*1\n*2\n*3\n*4\n";

TEST(ModtModel, ReadsTheProfileSectionOfAModel) {
  // The fixture has "220" inside lines before the section (one of them just past a 55-character
  // line buffer), long labels, blanks and "+" in values, extra value lines that are not
  // numbers, and an element after the "600" line.
  RecordingMessages messages;
  ScratchFolder folder;
  // The folder given here receives the temporary copy. SetFile makes the copy, and ReadProfile
  // parses it and then removes it, so the path must exist between the two calls and not after
  // them.
  ModtModel model(folder.path());
  model.SetFile(kShaft);
  EXPECT_EQ(model.FileName(), kShaft);
  const std::filesystem::path copy = model.TemporaryPath();
  EXPECT_EQ(copy.parent_path(), folder.path());
  EXPECT_TRUE(std::filesystem::exists(copy));
  ExpectProfile(model.ReadProfile(), kShaftProfile);
  EXPECT_FALSE(std::filesystem::exists(copy));
  EXPECT_TRUE(messages.texts.empty());
}

// The LF lines and the CRLF line both come out as CRLF. The empty line becomes a bare "\r\n", and
// the last line, which has no end, gets one.
TEST(ModtModel, CopiesTheModelWithCrLfLineEnds) {
  ScratchFolder folder;
  WriteWholeFile(folder / "m.~~", "first\nsecond\r\n\nlast without end");
  ModtModel model(folder.path());
  model.SetFile((folder / "m.~~").string());
  EXPECT_EQ(ReadWholeFile(model.TemporaryPath()), "first\r\nsecond\r\n\r\nlast without end\r\n");
}

// Every LF is turned into CRLF. The records must still match kShaftProfile field for field.
TEST(ModtModel, ReadsACrLfModelAsItsLfTwin) {
  std::string crlf;
  for (char c : ReadWholeFile(kShaft)) {
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  }
  ExpectProfile(Parse(crlf), kShaftProfile);
}

TEST(ModtModel, UsesTheWorkingDirectoryByDefault) {
  ScratchFolder folder;
  testing::WorkingDirectory cwd(folder.path());
  std::filesystem::path copy;
  {
    ModtModel model;
    model.SetFile(kShaft);
    copy = model.TemporaryPath();
    // With no folder given, TemporaryPath is a bare file name, so the copy lands in the working
    // directory.
    EXPECT_EQ(copy.parent_path(), std::filesystem::path());
    EXPECT_TRUE(std::filesystem::exists(copy));
  }
  // Never read: the destructor removes the copy it made.
  EXPECT_FALSE(std::filesystem::exists(copy));
  // The folder is empty once the model is gone, so the copy was the only file made.
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// The copy once had a fixed name, "mtornis.tmp", in the working folder: a model of that name was
// truncated by its own copy and then deleted, and a user's file of that name was deleted too.
TEST(ModtModel, TheCopyNeverTakesTheNameOfAFileThatIsThere) {
  ScratchFolder folder;
  testing::WorkingDirectory cwd(folder.path());
  const std::string model = ReadWholeFile(kShaft);
  // The model is named like the old fixed copy name, and a user file has a name that looks like a
  // derived copy name. Both must survive three copies being made: one read, one dropped by the
  // next SetFile, and one removed by the destructor.
  WriteWholeFile("mtornis.tmp", model);
  WriteWholeFile(".mtornis.tmp.", "the user's own\n");
  {
    ModtModel reader;
    reader.SetFile("mtornis.tmp");
    ExpectProfile(reader.ReadProfile(), kShaftProfile);
    // A second model opened before the first copy was read: the first copy goes.
    reader.SetFile("mtornis.tmp");
    // A second SetFile while an unread copy exists must remove that copy before making its own.
    reader.SetFile("mtornis.tmp");
  }
  EXPECT_EQ(ReadWholeFile("mtornis.tmp"), model);
  EXPECT_EQ(ReadWholeFile(".mtornis.tmp."), "the user's own\n");
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(".")) {
    ++entries;
  }
  // Only the two files written by the test remain, so every copy was removed.
  EXPECT_EQ(entries, 2u);
}

struct SectionCase {
  const char* name;
  std::string text;
  std::size_t elements;
};

// "220" opens the section only at the start of a line, and a line such as "2201" counts. A line
// starting with "600" closes it. After the first opening, a "220:..." line is read as an element
// header, which gives 2 elements. The 54 x's put "220" mid-line even where a fixed-size read would
// split the line.
TEST(ModtModel, FindsTheSectionBetween220And600) {
  const SectionCase cases[] = {
      {"no section", "100\n" + kOneLine + "600\n", 0},
      {"220 inside a line", "x220\n" + kOneLine, 0},
      {"220 at a buffer boundary", std::string(54, 'x') + "220\n" + kOneLine, 0},
      {"line beginning with 2201", "2201 profile\n" + kOneLine, 1},
      {"section to the end of the file", "220\n" + kOneLine + kOneLine, 2},
      {"600 ends the section", "220\n" + kOneLine + "600\n" + kOneLine, 1},
      {"6001 ends it too", "220\n" + kOneLine + "6001\n" + kOneLine, 1},
      {"only the first 220 opens", "220\n" + kOneLine + "220:2:0:0:0\n*1\n*2\n*3\n*4\n", 2},
      {"empty section", "220\n600\n", 0},
      {"empty file", "", 0},
  };
  for (const SectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Parse(c.text).size(), c.elements);
  }
}

TEST(ModtModel, ReadsLongValueLinesWhole) {
  // There are 200 blanks before "12.5" and 100 after the fourth value. The first value line lands
  // in start.Z and the fourth in end.X, so each value line is read whole and trimmed.
  const Contour profile = Parse("220\nE:1:0:0:0\n*" + std::string(200, ' ') + "12.5\n*2\n*3\n*4" +
                                std::string(100, ' ') + "\n");
  ASSERT_EQ(profile.size(), 1u);
  EXPECT_EQ(profile[0].start.Z, 12.5f);
  EXPECT_EQ(profile[0].end.X, 4.0f);
}

TEST(ModtModel, LineAfterAnArcHasNoCentreOrRadius) {
  // The arc header has kind 1 and seven value lines. The line element after it must get zero
  // radius and centre, so nothing from the arc carries over.
  const Contour profile =
      Parse("220\nA:1:1:0:0\n*0\n*10\n*10\n*0\n*0\n*0\n*10\nL:2:0:0:0\n*10\n*0\n*20\n*0\n");
  ASSERT_EQ(profile.size(), 2u);
  EXPECT_EQ(profile[1].type, kLine);
  EXPECT_EQ(profile[1].radius, 0.0f);
  EXPECT_EQ(profile[1].centre.X, 0.0f);
  EXPECT_EQ(profile[1].centre.Z, 0.0f);
}

// An element whose ends are the same point (to a hundredth) has no direction: a cut would take
// it for a corner of the part. It is dropped, and its neighbours still meet.
TEST(ModtModel, DropsElementsOfNoLength) {
  // B's ends differ only by 0.004 in one value, below a hundredth, so B is dropped. A (number 1)
  // and C (number 3) remain, and A's end equals C's start.
  const Contour profile = Parse("220\nA:1:0:0:0\n*0\n*0\n*0\n*10\n"
                                "B:2:0:0:0\n*0\n*10\n*0.004\n*10\n"
                                "C:3:0:0:0\n*0\n*10\n*20\n*10\n");
  ASSERT_EQ(profile.size(), 2u);
  EXPECT_EQ(profile[0].number, 1);
  EXPECT_EQ(profile[1].number, 3);
  EXPECT_EQ(profile[0].end.X, profile[1].start.X);
  EXPECT_EQ(profile[0].end.Z, profile[1].start.Z);
}

struct BadModel {
  const char* name;
  std::string text;
  const char* message;
};

TEST(ModtModel, RefusesBadModelsWithTheLineAndTheReason) {
  const BadModel cases[] = {
      {"value not a number", "220\nE:1:0:0:0\n*1\n*abc\n",
       "Model line 4: 'abc' is not a valid floating point value"},
      {"comma as decimal point", "220\nE:1:0:0:0\n*12,5\n",
       "Model line 3: '12,5' is not a valid floating point value"},
      {"empty value", "220\nE:1:0:0:0\n*\n",
       "Model line 3: '' is not a valid floating point value"},
      {"infinity", "220\nE:1:0:0:0\n*inf\n",
       "Model line 3: 'inf' is not a valid floating point value"},
      {"not a number", "220\nE:1:0:0:0\n*nan\n",
       "Model line 3: 'nan' is not a valid floating point value"},
      {"number and text", "220\nE:1:0:0:0\n*12.5mm\n",
       "Model line 3: '12.5mm' is not a valid floating point value"},
      {"coordinate beyond a kilometre", "220\nE:1:0:0:0\n*1\n*2\n*3e6\n",
       "Model line 5: '3e6' is out of range"},
      {"header field not a number", "220\nE:x:0:0:0\n",
       "Model line 2: 'x' is not a valid integer value"},
      {"decimal header field", "220\nE:1:0.5:0:0\n",
       "Model line 2: '0.5' is not a valid integer value"},
      {"header field beyond 32 bits", "220\nE:99999999999:0:0:0\n",
       "Model line 2: '99999999999' is not a valid integer value"},
      {"header without spindle field", "220\nE:1:0:0\n",
       "Model line 2: the element header has no field 4"},
      {"header without fields", "220\nE 1 0 0 0\n",
       "Model line 2: the element header has no field 1"},
      {"blank line in the section", "220\n" + kOneLine + "\n",
       "Model line 7: the element header has no field 1"},
      {"unknown element kind", "220\nE:1:2:0:0\n*1\n*2\n*3\n*4\n*5\n*6\n*7\n",
       "Model line 2: '2' is not a valid element kind"},
      {"value line before any header", "220\n*1\n",
       "Model line 2: value line without an element header"},
      {"line cut short by the end of the file", "220\nE:1:0:0:0\n*1\n*2\n",
       "Model line 2: the line element has 2 value lines, it needs 4"},
      {"arc cut short by the 600 line", "220\nE:1:-1:0:0\n*1\n*2\n*3\n*4\n600\n*5\n*6\n*7\n",
       "Model line 2: the arc element has 4 value lines, it needs 7"},
      {"arc cut short by the next header", "220\nE:1:1:0:0\n*1\n*2\n*3\n*4\n*5\n*6\n" + kOneLine,
       "Model line 2: the arc element has 6 value lines, it needs 7"},
      {"bad value before the missing ones", "220\nE:1:1:0:0\n*1\n*x\n",
       "Model line 4: 'x' is not a valid floating point value"},
  };
  for (const BadModel& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      Parse(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const base::ConversionError& e) {
      // The whole message is compared, not a substring.
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(ModtModel, BadModelRemovesTheCopyAndKeepsNothing) {
  ScratchFolder folder;
  WriteWholeFile(folder / "bad.~~", "220\nE:1:0:0:0\n*1\n");
  ModtModel model(folder.path());
  model.SetFile((folder / "bad.~~").string());
  const std::filesystem::path copy = model.TemporaryPath();
  // A failed parse must still remove the copy and clear TemporaryPath to empty.
  EXPECT_THROW(model.ReadProfile(), base::ConversionError);
  EXPECT_FALSE(std::filesystem::exists(copy));
  EXPECT_TRUE(model.TemporaryPath().empty());
}

TEST(ModtModel, MissingCopyEndsTheProgramWithCode1) {
  ScratchFolder folder;
  ModtModel model(folder.path());
  try {
    // ReadProfile without SetFile has no copy to open. It ends the program with code 1 instead of
    // throwing ConversionError.
    model.ReadProfile();
    FAIL() << "read without a copy";
  } catch (const base::FatalExit& e) {
    EXPECT_STREQ(e.what(), "Can't open temporary file");
    EXPECT_EQ(e.code(), 1);
  }
}

TEST(ModtModel, UnreadableModelIsAFileError) {
  ScratchFolder folder;
  ModtModel model(folder.path());
  // A missing file and a folder both throw FileError.
  EXPECT_THROW(model.SetFile((folder / "missing.~~").string()), FileError);
  // A folder opens but does not read.
  EXPECT_THROW(model.SetFile(folder.path().string()), FileError);
  // No partial copy is left behind after either refusal.
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// Makes a file impossible to delete: immutable where the file system and our rights allow it,
// otherwise a read-only folder for a user without root rights. Undone by the destructor.
class UndeletableFile {
public:
  // It tries the immutable flag first. The read-only folder is the fallback only for a non-root
  // user, since root ignores folder permissions.
  explicit UndeletableFile(const std::filesystem::path& file) : file_(file) {
    if (SetImmutable(true)) {
      immutable_ = true;
    } else if (geteuid() != 0) {
      // The flag is set only when chmod succeeds, so the destructor undoes only what was done.
      readOnlyFolder_ = chmod(file.parent_path().c_str(), 0555) == 0;
    }
  }
  // Clears the immutable flag first, then gives the folder mode 0755 whatever it had before, so
  // the scratch folder can be removed.
  ~UndeletableFile() {
    if (immutable_) {
      SetImmutable(false);
    }
    if (readOnlyFolder_) {
      chmod(file_.parent_path().c_str(), 0755);
    }
  }
  // False when neither way worked. The caller then skips.
  bool active() const { return immutable_ || readOnlyFolder_; }

private:
  // Opens the file and reads its inode flags with FS_IOC_GETFLAGS. It sets or clears only
  // FS_IMMUTABLE_FL and writes the flags back with FS_IOC_SETFLAGS. It returns false if the open
  // or either ioctl fails, for instance on a file system without these flags or without the right
  // to change them. The descriptor is closed on both paths.
  bool SetImmutable(bool on) {
    const int fd = open(file_.c_str(), O_RDONLY);
    if (fd < 0) {
      return false;
    }
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return ok;
  }

  std::filesystem::path file_;
  bool immutable_ = false;
  bool readOnlyFolder_ = false;
};

TEST(ModtModel, CopyThatCannotBeDeletedOnlyWarns) {
  RecordingMessages messages;
  ScratchFolder folder;
  ModtModel model(folder.path());
  model.SetFile(kShaft);
  // The copy exists only after SetFile, so it can be protected only now, before ReadProfile tries
  // to delete it.
  UndeletableFile undeletable(model.TemporaryPath());
  if (!undeletable.active()) {
    GTEST_SKIP() << "no way to make a file undeletable here";
  }
  ExpectProfile(model.ReadProfile(), kShaftProfile);
  // The profile is still returned, and the failed delete leaves exactly one warning text.
  EXPECT_EQ(messages.texts, std::vector<std::string>{"WARNING! Can't delete temporary file."});
}

} // namespace
} // namespace turnsim
