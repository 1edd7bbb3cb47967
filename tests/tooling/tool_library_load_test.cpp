// Tests of the tool load: assembling one tool from inst.lib, dev.lib and cut.lib, the state of
// the tool object after a load or a failed load, and the libraries of the samples folder.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>

#include "tests/support/recording_messages.h"
#include "tests/tooling/tool_library_test_util.h"
#include "turnsim/tooling/library_line_reader.h"
#include "turnsim/tooling/tool_library.h"

namespace turnsim {
namespace {

using testing::ExpectFatal;
using testing::RecordingMessages;
using testing::ScratchFolder;
using testing::ToolFixtures;

// A default tool object holds number 1, has no shape built and has an empty contour.
TEST(ToolLibraryLoad, ToolObjectStartsWithToolOne) {
  const TOOL_CLASS tool;
  EXPECT_EQ(tool.number, 1);
  EXPECT_FALSE(tool.shapeBuilt);
  EXPECT_TRUE(tool.contour.empty());
}

TEST(ToolLibraryLoad, AssemblesTheToolFromTheThreeLibraries) {
  RecordingMessages messages;
  TOOL_CLASS tool;
  // Marking the shape as built beforehand shows that a successful load clears the flag, so the
  // contour must be built again.
  tool.shapeBuilt = true;
  const LoadedToolTitles titles = tool.LoadTool(5, ToolFixtures());

  EXPECT_EQ(titles.holder, "PTGNR 2525 right");
  EXPECT_EQ(titles.cut, "Triangular 16");
  // The load returns the holder and insert titles instead of showing them, so no message is
  // recorded.
  EXPECT_TRUE(messages.texts.empty()); // the caller shows the titles
  EXPECT_EQ(tool.number, 5);
  EXPECT_FALSE(tool.shapeBuilt);

  const ToolINFO& info = tool.info;
  EXPECT_EQ(info.title, "Roughing tool");
  // The number text is "0" followed by the decimal number: 5 gives "05", 10 gives "010" and 99
  // gives "099".
  EXPECT_EQ(info.numberText, "05");
  EXPECT_EQ(info.mainAngle, 93.0f);
  EXPECT_EQ(info.instParam2, 1.5f);
  EXPECT_EQ(info.instParam3, 2.25f);
  EXPECT_EQ(info.instParam4, 0.0f);
  EXPECT_EQ(info.instParam5, -4.0f);
  EXPECT_EQ(info.instParam6, 10.0f);
  EXPECT_EQ(info.code, "R");
  // The hand is the fifth character of the holder title; in "PTGNR 2525 right" that is "R".
  EXPECT_EQ(info.hand, "R");
  EXPECT_EQ(info.holder.name, "PTGNR 2525 right");
  EXPECT_EQ(info.holder.pointCount, 4);
  EXPECT_EQ(info.holder.holderParam3, 25.0f);
  EXPECT_EQ(info.cut.name, "Triangular 16");
  EXPECT_EQ(info.cut.kind, "T");
  EXPECT_EQ(info.cut.sideLength, 16.0f);
  EXPECT_EQ(info.cut.noseRadius, 0.8f);
  EXPECT_EQ(info.cut.type.typeName, "TRI");
}

TEST(ToolLibraryLoad, EachToolOfTheFixtureLibraries) {
  const struct {
    std::int32_t n;
    const char* numberText;
    const char* title;
    const char* hand;
    const char* kind;
    const char* insert;
  } cases[] = {
      {5, "05", "Roughing tool", "R", "T", "Triangular 16"},
      {7, "07", "Finishing tool", "L", "T", "Triangular 22"},
      {10, "010", "Neutral tool", "N", "T", "Triangular 16"},
      {3, "03", "Grooving insert", "N", "C", "Circular 12"},
      {99, "099", "Last tool", "R", "T", "Triangular 22"},
  };
  // One object serves every case, so each load must replace everything the previous tool left.
  TOOL_CLASS tool;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    tool.LoadTool(c.n, ToolFixtures());
    EXPECT_EQ(tool.number, c.n);
    EXPECT_EQ(tool.info.numberText, c.numberText);
    EXPECT_EQ(tool.info.title, c.title);
    EXPECT_EQ(tool.info.hand, c.hand);
    EXPECT_EQ(tool.info.cut.kind, c.kind);
    EXPECT_EQ(tool.info.cut.name, c.insert);
  }
}

TEST(ToolLibraryLoad, HandIsAnyFifthCharacterOrEmpty) {
  ScratchFolder folder;
  CopyFixture(folder, "cut.lib");
  // The same dev.lib record body follows both holder headers, so the two holders differ only in
  // their titles.
  const std::string record = "    60 1\r\n" + std::string() +
                             "       1\r\n       2\r\n       3\r\n       4\r\n       5\r\n"
                             "       6\r\n       7\r\n       8\r\n       9\r\n       10\r\n-\r\n";
  folder.Write("dev.lib", "HOLDR1 ABCDX\r\n" + record + "HOLDR2 ABC\r\n" + record);
  folder.Write("inst.lib", "010 One\r\n    HOLDR1\r\n    T16A1\r\n    1\r\n    2\r\n    3\r\n"
                           "    4\r\n    5\r\n    6\r\n    C\r\n&\r\n"
                           "020 Two\r\n    HOLDR2\r\n    T16A1\r\n    1\r\n    2\r\n    3\r\n"
                           "    4\r\n    5\r\n    6\r\n    C\r\n&\r\n");
  TOOL_CLASS tool;
  // The holder title is the text after the key and a space. "ABCDX" has "X" as its fifth
  // character, which is taken as the hand without checking it; "ABC" is too short and gives an
  // empty hand.
  EXPECT_EQ(tool.LoadTool(1, folder.path()).holder, "ABCDX");
  EXPECT_EQ(tool.info.hand, "X");
  tool.LoadTool(2, folder.path());
  EXPECT_EQ(tool.info.hand, "");
}

// The libraries are opened in the order inst, dev, cut. Each missing one ends the load with its
// own message and exit code 1, and adding them one by one walks through all three.
TEST(ToolLibraryLoad, MissingLibrariesInReadingOrder) {
  ScratchFolder folder;
  TOOL_CLASS tool;
  ExpectFatal([&] { tool.LoadTool(5, folder.path()); }, "Can't open INST.LIB", 1);
  CopyFixture(folder, "inst.lib");
  ExpectFatal([&] { tool.LoadTool(5, folder.path()); }, "Can't open DEV.LIB", 1);
  CopyFixture(folder, "dev.lib");
  ExpectFatal([&] { tool.LoadTool(5, folder.path()); }, "Can't open CUT.LIB", 1);
  CopyFixture(folder, "cut.lib");
  EXPECT_EQ(tool.LoadTool(5, folder.path()).cut, "Triangular 16");
}

TEST(ToolLibraryLoad, ToolNumberRefusals) {
  TOOL_CLASS tool;
  ExpectFatal([&] { tool.LoadTool(100, ToolFixtures()); },
              "Incorrect instrument number in Inst.lib", 1);
  ExpectFatal([&] { tool.LoadTool(12, ToolFixtures()); }, "Can't find tool in inst.lib", 0);
}

// The "9o" in tool 5's main angle line throws a conversion error. By then the number 5 is already
// stored, but the info and the shape flag still hold tool 7's values.
TEST(ToolLibraryLoad, FailedLoadKeepsThePreviousToolButStoresTheNumber) {
  ScratchFolder folder;
  CopyFixture(folder, "dev.lib");
  CopyFixture(folder, "cut.lib");
  folder.Write("inst.lib", "070 Good\r\n    PTGNL1\r\n    T22B2\r\n    87.5\r\n    0\r\n"
                           "    0\r\n    0\r\n    0\r\n    0\r\n    F\r\n&\r\n"
                           "050 Bad\r\n    PTGNR1\r\n    T16A1\r\n    9o\r\n    0\r\n"
                           "    0\r\n    0\r\n    0\r\n    0\r\n    R\r\n&\r\n");
  TOOL_CLASS tool;
  tool.LoadTool(7, folder.path());
  // Set so the test can show that a failed load leaves the flag alone.
  tool.shapeBuilt = true;
  EXPECT_THROW(tool.LoadTool(5, folder.path()), base::ConversionError);
  EXPECT_EQ(tool.number, 5);
  EXPECT_EQ(tool.info.title, "Good");
  EXPECT_EQ(tool.info.numberText, "07");
  EXPECT_TRUE(tool.shapeBuilt);
}

TEST(ToolLibraryLoad, ReadsTheWorkingDirectoryByDefault) {
  ScratchFolder folder;
  for (const char* name : {"inst.lib", "dev.lib", "cut.lib"}) {
    CopyFixture(folder, name);
  }
  // The working directory is restored before any check, so later tests run in the original
  // directory even when this one fails.
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  TOOL_CLASS tool;
  LoadedToolTitles titles;
  EXPECT_NO_THROW(titles = tool.LoadTool(7));
  std::filesystem::current_path(previous);
  EXPECT_EQ(titles.holder, "PTGNL 2525 left");
}

// The tool numbers of an inst.lib: the keys of its header lines, lines that begin with two
// digits and "0" outside the nine lines of a record.
std::vector<std::int32_t> ToolNumbers(const std::filesystem::path& instLib) {
  std::ifstream in(instLib, std::ios::binary);
  // The line reader delivers the lines without their CR LF ends.
  LibraryLineReader reader(in);
  std::vector<std::int32_t> numbers;
  std::string line;
  // After each header the nine record lines are skipped, so a record line that begins with two
  // digits and "0" is never taken for a key. The "&" line that follows does not match and is
  // passed over.
  int recordLinesLeft = 0;
  while (reader.ReadLine(line)) {
    if (recordLinesLeft > 0) {
      --recordLinesLeft;
      continue;
    }
    if (line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line[0])) &&
        std::isdigit(static_cast<unsigned char>(line[1])) && line[2] == '0') {
      // The key "990" gives 9 * 10 + 9 = 99, and "100" gives 10.
      numbers.push_back((line[0] - '0') * 10 + (line[1] - '0'));
      recordLinesLeft = 9;
    }
  }
  return numbers;
}

TEST(ToolLibraryLoad, ToolNumbersOfALibrary) {
  // Expected in file order, not sorted.
  const std::vector<std::int32_t> expected = {5, 7, 10, 3, 99};
  EXPECT_EQ(ToolNumbers(ToolFixtures() / "inst.lib"), expected);
}

TEST(ToolLibraryLoad, EveryToolOfTheSamples) {
  // SAMPLES_DIR comes from the build; the test is skipped if any of the three sample libraries is
  // absent.
  const std::filesystem::path samples = SAMPLES_DIR;
  for (const char* name : {"inst.lib", "dev.lib", "cut.lib"}) {
    if (!std::filesystem::exists(samples / name)) {
      GTEST_SKIP() << "samples/" << name << " is not there";
    }
  }
  const std::vector<std::int32_t> numbers = ToolNumbers(samples / "inst.lib");
  ASSERT_FALSE(numbers.empty());
  RecordingMessages messages;
  TOOL_CLASS tool;
  for (std::int32_t n : numbers) {
    SCOPED_TRACE(n);
    LoadedToolTitles titles;
    ASSERT_NO_THROW(titles = tool.LoadTool(n, samples));
    EXPECT_EQ(tool.number, n);
    EXPECT_FALSE(titles.holder.empty());
    EXPECT_FALSE(titles.cut.empty());
    // The points hold an X text and a Z text for every outline point, so their number is twice the
    // point count.
    EXPECT_EQ(tool.info.holder.points.size(), 2u * tool.info.holder.pointCount);
    EXPECT_GE(tool.info.holder.pointCount, 3);
    const std::set<std::string> hands = {"N", "R", "L"};
    EXPECT_TRUE(hands.count(tool.info.hand)) << tool.info.hand;
    EXPECT_TRUE(tool.info.cut.kind == "T" || tool.info.cut.kind == "C") << tool.info.cut.kind;
    EXPECT_GE(tool.info.mainAngle, 0.0f);
    EXPECT_LT(tool.info.mainAngle, 180.0f);
    if (tool.info.cut.kind == "T") {
      EXPECT_GT(tool.info.cut.sideLength, 0.0f);
    }
  }
  // The whole sample run must load every tool without recording a single message.
  EXPECT_TRUE(messages.texts.empty());
}

} // namespace
} // namespace turnsim
