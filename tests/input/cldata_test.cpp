// The CLDATA reader: text and binary programs, conversion into commands, the refusals of bad
// programs and the splitting of motions into animation steps.
#include "turnsim/input/cldata.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <sstream>

#include "base/messages.h"
#include "tests/support/scratch_folder.h"
#include "turnsim/geometry/primitives.h"

namespace turnsim {
namespace {

using testing::ReadWholeFile;
using testing::ScratchFolder;
using testing::WriteWholeFile;

// Counts what a folder directly holds, files and subfolders alike, without looking inside
// subfolders. The tests use it to show that a load leaves nothing behind but the programs
// themselves.
std::size_t EntriesIn(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                std::filesystem::directory_iterator()));
}

// The fixture folders cldata_text and cldata_binary are looked up under this root.
const std::filesystem::path kFixtures = TEST_FIXTURES;

// Points are written (X, Z).
CldataCommand Command(std::int32_t code, XZPoint start = {}, XZPoint end = {}, XZPoint centre = {},
                      float radius = 0) {
  // Unset points stay (0, 0) and the radius 0. For tool changes and speeds the command carries its
  // values in `start`: the tool number in X, or the speed's record parameter in X and its value in
  // Z.
  CldataCommand c;
  c.code = code;
  c.start = start;
  c.end = end;
  c.centre = centre;
  c.radius = radius;
  return c;
}

void ExpectCommands(const std::vector<CldataCommand>& actual,
                    const std::vector<CldataCommand>& expected) {
  // Fields are compared exactly, without tolerance. The size check is an ASSERT so that a short
  // result stops the test before it indexes past its end.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("command " + std::to_string(i));
    const CldataCommand& a = actual[i];
    const CldataCommand& e = expected[i];
    EXPECT_EQ(a.code, e.code);
    EXPECT_EQ(a.start.X, e.start.X);
    EXPECT_EQ(a.start.Z, e.start.Z);
    EXPECT_EQ(a.end.X, e.end.X);
    EXPECT_EQ(a.end.Z, e.end.Z);
    EXPECT_EQ(a.centre.X, e.centre.X);
    EXPECT_EQ(a.centre.Z, e.centre.Z);
    EXPECT_EQ(a.radius, e.radius);
  }
}

// The program of fixtures/cldata_text/Clfile.txt: rapid mode, a line, a tool change and a speed
// that leave the position alone, an incremental line, then two circle groups (direction 1 and
// 2) whose skipped fourth records have a type that does not convert, and a last line whose
// record is not followed by white space.
const std::vector<CldataCommand> kFixtureProgram = {
    Command(kCommandRapid),
    Command(kCommandLine, {0, 0}, {10, 20}),
    Command(kCommandToolChange, {3, 0}),
    Command(kCommandCuttingSpeed, {2, 120.5f}),
    Command(kCommandLine, {10, 20}, {15, 15}),
    Command(kCommandArc, {15, 15}, {10, 10}, {15, 10}, 5),
    Command(kCommandArc, {10, 10}, {5, 5}, {10, 5}, -5),
    Command(kCommandLine, {5, 5}, {0, 0}),
};

TEST(Cldata, ReadsTheTextProgram) {
  CldataLoader loader(kFixtures / "cldata_text");
  ExpectCommands(LoadCLDATA_MACRO(loader, kCldataText, false), kFixtureProgram);
  // The 14 records make 8 commands. Each circle group takes four records (type 32, start, end, the
  // skipped fourth), so two groups use 8 records, and the six other records give one command each.
  EXPECT_EQ(loader.Records().size(), 14u);
}

TEST(Cldata, WritesTheBinaryCopyThatReadsBackTheSame) {
  ScratchFolder folder;
  std::filesystem::copy_file(kFixtures / "cldata_text/Clfile.txt", folder / "Clfile.txt");
  CldataLoader loader(folder.path());
  LoadCLDATA_MACRO(loader, kCldataText, false);
  // Without the write flag, no binary copy is made.
  EXPECT_FALSE(std::filesystem::exists(folder / "clfile"));

  // A stale clfile is already present, so the next load must replace it, not keep it.
  WriteWholeFile(folder / "clfile", "an older program");
  LoadCLDATA_MACRO(loader, kCldataText, true);
  // Every text record becomes one fixed-size binary record, including the four of each circle
  // group.
  EXPECT_EQ(std::filesystem::file_size(folder / "clfile"), 14u * kCldataRecordBytes);
  EXPECT_EQ(EntriesIn(folder.path()), 2u); // no temporary left beside them
  ExpectCommands(LoadCLDATA_MACRO(loader, kCldataBinary, false), kFixtureProgram);
}

TEST(Cldata, ReadsBinaryRecordsAndIgnoresATrailingPartRecord) {
  // Two little-endian records, 28 (10, 20) and 27 (5, -5), then 5 bytes of a third.
  CldataLoader loader(kFixtures / "cldata_binary");
  // The incremental record 27 adds (5, -5) to the position (10, 20) left by the first line, so the
  // second line ends at (15, 15).
  ExpectCommands(
      LoadCLDATA_MACRO(loader, kCldataBinary, false),
      {Command(kCommandLine, {0, 0}, {10, 20}), Command(kCommandLine, {10, 20}, {15, 15})});
}

TEST(Cldata, WritesRecordsAsLittleEndianBytes) {
  CldataLoader loader;
  std::istringstream text("1 28 -2 4 1.5 -2 0.25 3");
  // One text record of eight numbers: four integers, then four floats.
  loader.ReadText(text);
  std::ostringstream out;
  loader.WriteBinary(out);
  std::string hex;
  for (unsigned char c : out.str()) {
    const char* digits = "0123456789abcdef";
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  // Each field becomes four bytes, lowest first. 1 gives 01000000, 28 gives 1c000000, -2 gives
  // feffffff and 4 gives 04000000. The float 1.5 gives 0000c03f, -2.0 gives 000000c0, 0.25 gives
  // 0000803e and 3.0 gives 00004040. One record is 32 bytes here.
  EXPECT_EQ(hex, "010000001c000000feffffff040000000000c03f000000c00000803e00004040");
}

TEST(Cldata, ReadsTheFixedNamesInTheWorkingDirectory) {
  ScratchFolder folder;
  std::filesystem::copy_file(kFixtures / "cldata_text/Clfile.txt", folder / "Clfile.txt");
  testing::WorkingDirectory cwd(folder.path());
  CldataLoader loader;
  // With no folder given, the fixed names are looked up relative to the working directory. The
  // binary load therefore reads the copy that the text load just wrote.
  ExpectCommands(LoadCLDATA_MACRO(loader, kCldataText, true), kFixtureProgram);
  ExpectCommands(LoadCLDATA_MACRO(loader, kCldataBinary, false), kFixtureProgram);
}

struct RecordCase {
  const char* name;
  CldataRecord record;
  CldataCommand command;
  XZPoint positionAfter;
};

// MakeNo32 converts a single record and moves the position passed by reference only for motion
// records. The values in the record's last two fields (7, 8) play no part in any case.
TEST(Cldata, MakeNo32ConvertsEachRecordType) {
  const XZPoint p{4, 6};
  // The incremental line adds (5, -5) to p (4, 6), giving (9, 1). Tool change takes its number
  // from the first value (12) and ignores the parameter 5. The speed keeps its parameter (2 or 1)
  // beside the value. Type 6 sets rapid mode.
  const RecordCase cases[] = {
      {"absolute line", {0, 28, 0, 0, 10, 20, 7, 8}, Command(kCommandLine, p, {10, 20}), {10, 20}},
      {"incremental line", {0, 27, 0, 0, 5, -5, 7, 8}, Command(kCommandLine, p, {9, 1}), {9, 1}},
      {"tool change", {9, 13, 5, 9, 12, 3, 7, 8}, Command(kCommandToolChange, {12, 0}), p},
      {"speed in m/min", {9, 23, 2, 9, 180, 3, 7, 8}, Command(kCommandCuttingSpeed, {2, 180}), p},
      {"speed in mm/r", {9, 23, 1, 9, 0.2f, 3, 7, 8}, Command(kCommandCuttingSpeed, {1, 0.2f}), p},
      {"rapid mode", {9, 6, 5, 9, 12, 3, 7, 8}, Command(kCommandRapid), p},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same position, because MakeNo32 updates it in place.
    XZPoint position = p;
    ExpectCommands({MakeNo32(c.record, position)}, {c.command});
    EXPECT_EQ(position.X, c.positionAfter.X);
    EXPECT_EQ(position.Z, c.positionAfter.Z);
  }
}

// The group is type 32 (direction in the parameter, centre in the values), then start, end, and a
// fourth record of any type (77 here), which is skipped. The radius is hypot(3, 4) = 5. Directions
// 0, 2 and -1 all give -5, and the next line starts from the arc's end (4, 3).
TEST(Cldata, CircleDirectionGivesTheRadiusSign) {
  // Centre (0, 0), start (3, 4): radius 5, positive only for direction 1.
  const std::pair<std::int32_t, float> cases[] = {{1, 5}, {0, -5}, {2, -5}, {-1, -5}};
  for (const auto& [direction, radius] : cases) {
    SCOPED_TRACE(direction);
    const std::vector<CldataRecord> records = {{0, 32, direction, 0, 0, 0, 0, 0},
                                               {0, 0, 0, 0, 3, 4, 0, 0},
                                               {0, 0, 0, 0, 4, 3, 0, 0},
                                               {0, 77, 0, 0, 0, 0, 0, 0},
                                               {0, 28, 0, 0, 1, 1, 0, 0}};
    ExpectCommands(ConvertCldata(records), {Command(kCommandArc, {3, 4}, {4, 3}, {0, 0}, radius),
                                            Command(kCommandLine, {4, 3}, {1, 1})});
  }
}

// Three records at the very end are enough. The refused case "circle group without end" has only
// two.
TEST(Cldata, CircleGroupMayLackOnlyItsSkippedRecordAtTheEnd) {
  const std::vector<CldataRecord> records = {
      {0, 32, 1, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 3, 4, 0, 0}, {0, 0, 0, 0, 4, 3, 0, 0}};
  ExpectCommands(ConvertCldata(records), {Command(kCommandArc, {3, 4}, {4, 3}, {0, 0}, 5)});
}

// The word "%END" stands where a second record would begin. Reading stops there, so the
// well-formed record after it is never read.
TEST(Cldata, TextProgramEndsAtAWordThatIsNotANumber) {
  CldataLoader loader;
  std::istringstream text("0 28 0 0 1 2 0 0\n%END of program 0 28 0 0 5 5 0 0\n");
  loader.ReadText(text);
  EXPECT_EQ(loader.Records().size(), 1u);
}

// Builds one 32-byte binary record: four int32 (0, type, parameter, 0), then four floats (v1, v2,
// 0, 0). Native order is pinned to little-endian so the bytes match the file format checked above.
std::string Packed(std::int32_t type, std::int32_t parameter, float v1, float v2) {
  static_assert(std::endian::native == std::endian::little);
  const std::int32_t words[4] = {0, type, parameter, 0};
  const float values[4] = {v1, v2, 0, 0};
  std::string bytes(32, '\0');
  std::memcpy(bytes.data(), words, 16);
  std::memcpy(bytes.data() + 16, values, 16);
  return bytes;
}

// `text` and `binary` are written only when present. `clfileIsFolder` puts a folder where the
// binary copy would go, so that copy cannot be written. `message` is the expected what() of the
// exception.
struct BadProgram {
  const char* name;
  int source;
  std::optional<std::string> text;   // Clfile.txt
  std::optional<std::string> binary; // clfile
  bool writeBinary;
  bool clfileIsFolder;
  const char* message;
};

TEST(Cldata, RefusesBadProgramsAndEndsWithCode0) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::string good = "0 28 0 0 1 2 0 0\n";
  // Refusals name the file and the 1-based record. The limits apply to the position reached, not
  // to one value. The refused increments case shows this: 9e5 plus an increment of 2e5 reaches
  // 1.1e6, so record 2 is refused although each value alone is below the 2e6 of the absolute case.
  const BadProgram cases[] = {
      {"no text program",
       kCldataText,
       {},
       Packed(28, 0, 1, 2),
       false,
       false,
       "Can't find text version of CLFILE!"},
      {"no binary program", kCldataBinary, good, {}, false, false, "NO CLDATA FILE"},
      {"binary copy cannot be written", kCldataText, good, {}, true, true, "NO CLDATA FILE"},
      // The old "clfile" stays when the text does not convert: it is written only after.
      {"binary copy of a program that does not convert", kCldataText, good + "0 5 0 0 1 2 0 0\n",
       "an older program", true, false, "MakeNo32: Invalide clfile (Clfile.txt, record 2)"},
      {"text that is no program at all",
       kCldataText,
       "PK\x03\x04 garbage 0 28 0 0 1 2 0 0\n",
       {},
       false,
       false,
       "MakeNo32: Invalide clfile (Clfile.txt, record 1: 'PK\x03\x04' is not a number)"},
      {"unknown record type",
       kCldataText,
       good + "0 5 0 0 1 2 0 0\n",
       {},
       false,
       false,
       "MakeNo32: Invalide clfile (Clfile.txt, record 2)"},
      {"record cut short by the end",
       kCldataText,
       good + "0 28 0 0 5",
       {},
       false,
       false,
       "MakeNo32: Invalide clfile (Clfile.txt, record 2: cut short)"},
      {"comma inside a record",
       kCldataText,
       "0 28 0 0 1,5 2 0 0\n",
       {},
       false,
       false,
       "MakeNo32: Invalide clfile (Clfile.txt, record 1: '1,5' is not a number)"},
      {"decimal record type",
       kCldataText,
       "0 28.0 0 0 1 2 0 0\n",
       {},
       false,
       false,
       "MakeNo32: Invalide clfile (Clfile.txt, record 1: '28.0' is not a number)"},
      {"infinity in a text record",
       kCldataText,
       "0 28 0 0 inf 2 0 0\n",
       {},
       false,
       false,
       "MakeNo32: Invalide clfile (Clfile.txt, record 1: 'inf' is not a number)"},
      {"circle group without end",
       kCldataText,
       "0 32 1 0 0 0 0 0\n0 0 0 0 5 0 0 0\n",
       {},
       false,
       false,
       "MakeNo32: Invalide clfile (Clfile.txt, record 1)"},
      {"coordinate beyond a kilometre",
       kCldataText,
       "0 28 0 0 2e6 0 0 0\n",
       {},
       false,
       false,
       "MakeNo32: Invalide clfile (Clfile.txt, record 1)"},
      {"increments beyond a kilometre",
       kCldataText,
       "0 28 0 0 9e5 0 0 0 0 27 0 0 2e5 0 0 0",
       {},
       false,
       false,
       "MakeNo32: Invalide clfile (Clfile.txt, record 2)"},
      {"unknown binary type",
       kCldataBinary,
       {},
       Packed(28, 0, 1, 2) + Packed(31, 0, 0, 0),
       false,
       false,
       "MakeNo32: Invalide clfile (clfile, record 2)"},
      {"circle type 32 in MakeNo32's place",
       kCldataBinary,
       {},
       Packed(32, 1, 0, 0),
       false,
       false,
       "MakeNo32: Invalide clfile (clfile, record 1)"},
      {"not-a-number coordinate",
       kCldataBinary,
       {},
       Packed(28, 0, nan, 2),
       false,
       false,
       "MakeNo32: Invalide clfile (clfile, record 1)"},
      {"infinite circle centre",
       kCldataBinary,
       {},
       Packed(32, 1, inf, 0) + Packed(0, 0, 1, 1) + Packed(0, 0, 2, 2),
       false,
       false,
       "MakeNo32: Invalide clfile (clfile, record 1)"},
      {"not-a-number tool number",
       kCldataBinary,
       {},
       Packed(13, 0, nan, 0),
       false,
       false,
       "MakeNo32: Invalide clfile (clfile, record 1)"},
      {"infinite speed",
       kCldataBinary,
       {},
       Packed(23, 1, inf, 0),
       false,
       false,
       "MakeNo32: Invalide clfile (clfile, record 1)"},
  };
  for (const BadProgram& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder per case keeps one case's files from reaching the next.
    ScratchFolder folder;
    if (c.text) {
      WriteWholeFile(folder / "Clfile.txt", *c.text);
    }
    if (c.binary) {
      WriteWholeFile(folder / "clfile", *c.binary);
    }
    if (c.clfileIsFolder) {
      std::filesystem::create_directory(folder / "clfile");
    }
    CldataLoader loader(folder.path());
    try {
      LoadCLDATA_MACRO(loader, c.source, c.writeBinary);
      ADD_FAILURE() << "accepted";
    } catch (const base::FatalExit& e) {
      EXPECT_STREQ(e.what(), c.message);
      EXPECT_EQ(e.code(), 0);
    }
    if (c.binary) {
      // A binary program that was present stays byte for byte as it was, even when a text load
      // with the write flag fails.
      EXPECT_EQ(ReadWholeFile(folder / "clfile"), *c.binary);
    }
    // The folder may hold only what the case made: Clfile.txt if written, plus clfile as a file or
    // folder (the bool adds 1). For example, the non-converting text with an older clfile leaves
    // exactly 2 entries.
    EXPECT_EQ(EntriesIn(folder.path()), (c.text ? 1u : 0u) + (c.binary || c.clfileIsFolder));
  }
}

TEST(Cldata, ProgramThatIsAFolderIsMissing) {
  ScratchFolder folder;
  std::filesystem::create_directory(folder / "Clfile.txt");
  std::filesystem::create_directory(folder / "clfile");
  CldataLoader loader(folder.path());
  // A folder under either fixed name counts as a missing program, and each source gives its own
  // missing-program message.
  for (int source : {kCldataText, kCldataBinary}) {
    try {
      LoadCLDATA_MACRO(loader, source, false);
      ADD_FAILURE() << "read a folder";
    } catch (const base::FatalExit& e) {
      EXPECT_STREQ(e.what(),
                   source == kCldataText ? "Can't find text version of CLFILE!" : "NO CLDATA FILE");
      EXPECT_EQ(e.code(), 0);
    }
  }
}

struct SplitCase {
  const char* name;
  float step;
  CldataCommand command;
  std::size_t pieces;
  float pieceLength;
};

// Lines split into floor(length / step) equal pieces. 5 / 3 gives 1 piece and 10 / 3 gives 3
// pieces of 3.33; line10 runs (6, 8), so it is 10 long. A step of 0 or below keeps the motion
// whole. The 20000 mm motion at step 1 is held to 10000 pieces of 2.
TEST(Cldata, SplitsLinesIntoAnimationSteps) {
  const CldataCommand line10 = Command(kCommandLine, {1, 2}, {7, 10});
  const SplitCase cases[] = {
      {"5 mm with step 3 stays whole", 3, Command(kCommandLine, {0, 0}, {0, 5}), 1, 5},
      {"6 mm with step 3", 3, Command(kCommandLine, {0, 0}, {0, 6}), 2, 3},
      {"10 mm with step 3", 3, line10, 3, 10.0f / 3},
      {"step 0 keeps the motion whole", 0, line10, 1, 10},
      {"a step below 1 mm is not rounded away", 0.5f, Command(kCommandLine, {0, 0}, {0, 2}), 4,
       0.5f},
      {"negative step", -1, line10, 1, 10},
      {"long motion in its largest number of pieces", 1,
       Command(kCommandLine, {0, -10000}, {0, 10000}), 10000, 2},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Non-motion commands pass through unchanged. Only the motion after them is split.
    const auto pieces = SplitIntoSteps({Command(kCommandToolChange, {4, 0}), c.command}, c.step);
    ASSERT_EQ(pieces.size(), c.pieces + 1);
    ExpectCommands({pieces[0]}, {Command(kCommandToolChange, {4, 0})});
    EXPECT_EQ(pieces[1].start.X, c.command.start.X);
    EXPECT_EQ(pieces[1].start.Z, c.command.start.Z);
    // Neighbouring pieces share their joints exactly, so the animation has no gaps.
    for (std::size_t k = 1; k < pieces.size(); ++k) {
      EXPECT_EQ(pieces[k].code, kCommandLine);
      EXPECT_NEAR(Distance(pieces[k].start, pieces[k].end), c.pieceLength, 1e-3);
      if (k + 1 < pieces.size()) {
        EXPECT_EQ(pieces[k].end.X, pieces[k + 1].start.X);
        EXPECT_EQ(pieces[k].end.Z, pieces[k + 1].start.Z);
      }
    }
    // Only the last end gets a tolerance, since it is reached by adding up float steps.
    EXPECT_NEAR(pieces.back().end.X, c.command.end.X, 1e-2);
    EXPECT_NEAR(pieces.back().end.Z, c.command.end.Z, 1e-2);
  }
}

TEST(Cldata, SplitsArcsAlongTheirDirection) {
  // A half circle of radius 10 about (0, 0) from polar angle 0 to 180: 31.4 mm, ten pieces of
  // step 3. Clockwise (positive radius) it passes X = -10, counter-clockwise X = +10.
  for (float radius : {10.0f, -10.0f}) {
    SCOPED_TRACE(radius);
    const CldataCommand arc = Command(kCommandArc, {0, 10}, {0, -10}, {0, 0}, radius);
    // 31.4 / 3 = 10.47, so 10 pieces of 18 degrees each.
    const auto pieces = SplitIntoSteps({arc}, 3);
    ASSERT_EQ(pieces.size(), 10u);
    EXPECT_EQ(pieces[0].start.X, 0.0f);
    EXPECT_EQ(pieces[0].start.Z, 10.0f);
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      EXPECT_EQ(pieces[k].code, kCommandArc);
      EXPECT_EQ(pieces[k].radius, radius);
      EXPECT_EQ(pieces[k].centre.X, 0.0f);
      EXPECT_NEAR(Distance(pieces[k].end, {0, 0}), 10, 1e-3);
      if (k + 1 < pieces.size()) {
        EXPECT_EQ(pieces[k].end.X, pieces[k + 1].start.X);
        EXPECT_EQ(pieces[k].end.Z, pieces[k + 1].start.Z);
      }
    }
    // After five of ten pieces the arc is at 90 degrees. That point lies below the centre when
    // clockwise and above it when counter-clockwise.
    EXPECT_NEAR(pieces[4].end.X, radius > 0 ? -10 : 10, 1e-3);
    EXPECT_NEAR(pieces[4].end.Z, 0, 1e-3);
    EXPECT_NEAR(pieces.back().end.X, 0, 1e-3);
    EXPECT_NEAR(pieces.back().end.Z, -10, 1e-3);
  }
}

TEST(Cldata, CommandsKnowTheRecordAndTheMotionTheyCameFrom) {
  // Records: tool change, a circle group of four (an arc of 1.4 mm), a line of 10 mm, a speed.
  const std::vector<CldataRecord> records = {
      {0, 13, 0, 0, 1, 0, 0, 0},   {0, 32, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 3, 4, 0, 0},
      {0, 0, 0, 0, 4, 3, 0, 0},    {0, 77, 0, 0, 0, 0, 0, 0}, {0, 28, 0, 0, 4, -7, 0, 0},
      {0, 23, 1, 0, 0.3f, 0, 0, 0}};
  std::vector<std::int32_t> numbers;
  // Each command gets the 1-based number of the record it starts at. The arc's four records (2 to
  // 5) report 2, so the line is 6 and the speed is 7.
  const std::vector<CldataCommand> commands = ConvertCldata(records, {}, &numbers);
  EXPECT_EQ(numbers, (std::vector<std::int32_t>{1, 2, 6, 7}));
  // The line splits into five 2 mm pieces, all of command 2; splitting off keeps one each.
  std::vector<std::size_t> sources;
  // The 1.4 mm arc is shorter than the 2 mm step and stays whole. The 10 mm line gives five
  // pieces, and `sources` holds the index of the command each piece came from.
  EXPECT_EQ(SplitIntoSteps(commands, 2, &sources).size(), 8u);
  EXPECT_EQ(sources, (std::vector<std::size_t>{0, 1, 2, 2, 2, 2, 2, 3}));
  EXPECT_EQ(SplitIntoSteps(commands, 0, &sources).size(), 4u);
  EXPECT_EQ(sources, (std::vector<std::size_t>{0, 1, 2, 3}));
}

TEST(Cldata, ShortArcsAndOtherCommandsStayWhole) {
  const std::vector<CldataCommand> commands = {
      Command(kCommandRapid), Command(kCommandCuttingSpeed, {2, 200}),
      // Counter-clockwise from polar angle 0 to 90: a quarter circle, 15.7 mm.
      Command(kCommandArc, {0, 10}, {10, 0}, {0, 0}, -10),
      Command(kCommandArc, {0, 10}, {0, 10}, {0, 0}, 0)}; // no radius, no length
  // At step 8 the quarter arc gives floor(15.7 / 8) = 1 piece. Rapid and speed commands are never
  // split, and the zero-radius arc has no length, so the output equals the input.
  ExpectCommands(SplitIntoSteps(commands, 8), commands);
}

// An arc runs in its own direction: clockwise from polar angle 0 to 90 is three quarters of the
// circle (47.1 mm), not the quarter between the same ends. Split by 8 mm it gives five pieces of
// 54 degrees, round through X -9.5 at polar angle 252, ending exactly at its end.
TEST(Cldata, ArcLongerThanAHalfCircleIsSplitAlongItsWholeSweep) {
  // Clockwise from (0, 10) to (10, 0) sweeps 270 degrees, which is 47.1 mm. 47.1 / 8 = 5.89, so 5
  // pieces of 54 degrees.
  const std::vector<CldataCommand> pieces =
      SplitIntoSteps({Command(kCommandArc, {0, 10}, {10, 0}, {0, 0}, 10)}, 8);
  ASSERT_EQ(pieces.size(), 5u);
  // The last piece ends exactly at the command's end, not merely within tolerance.
  EXPECT_EQ(pieces.back().end.X, 10.0f);
  EXPECT_EQ(pieces.back().end.Z, 0.0f);
  bool passesBelow = false;
  for (const CldataCommand& piece : pieces) {
    EXPECT_NEAR(std::hypot(piece.end.X, piece.end.Z), 10.0, 1e-4);
    passesBelow = passesBelow || (piece.end.X < -9.0f);
  }
  EXPECT_TRUE(passesBelow);
}

} // namespace
} // namespace turnsim
