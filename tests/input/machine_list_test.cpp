// The reader of the machine-tool list, mach.lib.
#include "turnsim/input/machine_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "base/messages.h"
#include "tests/support/recording_messages.h"
#include "tests/support/scratch_folder.h"

namespace turnsim {
namespace {

using testing::RecordingMessages;
using testing::ScratchFolder;

// The first line is a heading and is never a record. Each CR is dropped before parsing, and the
// list stops at the empty line, so "Ignored*1*2" is never read. The second record shows the value
// syntax that is accepted: "48,5" reads as 48.5 (a comma serves as the decimal point), and " 3 "
// reads as 3.0 despite the blanks around it.
TEST(ParseMachineTools, RecordsUpToTheFirstEmptyLine) {
  std::istringstream in("Machine tools\r\n"
                        "Lathe 16K20*70*12.5\r\n"
                        "Small lathe*48,5* 3 \r\n"
                        "\r\n"
                        "Ignored*1*2\r\n");
  const std::vector<Machine> machines = ParseMachineTools(in);
  ASSERT_EQ(machines.size(), 2u);
  EXPECT_EQ(machines[0].name, "Lathe 16K20");
  EXPECT_EQ(machines[0].value1, 70.0f);
  EXPECT_EQ(machines[0].value2, 12.5f);
  EXPECT_EQ(machines[1].name, "Small lathe");
  EXPECT_EQ(machines[1].value1, 48.5f);
  EXPECT_EQ(machines[1].value2, 3.0f);
  EXPECT_EQ(machines[1].value3, 0.0f); // derived only when an outline is built
}

TEST(ParseMachineTools, EdgesOfTheFile) {
  struct Case {
    const char* text;
    std::size_t count;
  };
  // Each case pairs a text with the number of records expected. The first line is always taken as
  // the heading, even when it is the only line.
  const Case cases[] = {
      {"", 0},                           // no heading at all
      {"heading only", 0},               //
      {"heading\nA*1*2", 1},             // last line without a line end
      {"heading\nA*1*2\n   \nB*3*4", 1}, // a line of blanks ends the list too
      {"heading\n\nA*1*2\n", 0},         // the list ends before its first record
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    // Streaming the text after the check makes a failing case print its own input.
    EXPECT_EQ(ParseMachineTools(in).size(), c.count) << c.text;
  }
}

// The 120-character name sits before the stars. Both the name and the line after it must come out
// intact, so the reader cannot cut a long line or treat its tail as a new line.
TEST(ParseMachineTools, LineLongerThan79CharactersIsReadWhole) {
  const std::string name(120, 'N');
  std::istringstream in("heading\n" + name + "*70*12\nNext*1*2\n");
  const std::vector<Machine> machines = ParseMachineTools(in);
  ASSERT_EQ(machines.size(), 2u);
  EXPECT_EQ(machines[0].name, name);
  EXPECT_EQ(machines[0].value2, 12.0f);
  EXPECT_EQ(machines[1].name, "Next");
}

TEST(ParseMachineTools, ValueThatIsNoNumberNamesItsLine) {
  const char* bad[] = {"heading\nA*1*2\nB*7x*2\n",   "heading\nA*1*2\nB*7\n",
                       "heading\nA*1*2\nno stars\n", "heading\nA*1*2\nB*1*2*3\n",
                       "heading\nA*1*2\nB*inf*2\n",  "heading\nA*1*2\nB*1.5.3*2\n",
                       "heading\nA*1*2\nB*2e6*2\n"}; // beyond what the drawing can hold
  for (const char* text : bad) {
    std::istringstream in(text);
    try {
      ParseMachineTools(in);
      // ADD_FAILURE, unlike FAIL, lets the loop go on through the remaining texts.
      ADD_FAILURE() << "accepted: " << text;
    } catch (const base::ConversionError& e) {
      EXPECT_NE(std::string(e.what()).find("mach.lib, line 3"), std::string::npos) << e.what();
    }
  }
}

TEST(ReadMachineTools, MissingFileBeepsAndEndsWithCodeZero) {
  RecordingMessages messages;
  const ScratchFolder folder;
  // The path runs through a folder that does not exist, so nothing can be opened there.
  const auto missing = folder / "no-such-dir" / "mach.lib";
  try {
    ReadMachineTools(missing);
    FAIL() << "no FatalExit";
  } catch (const base::FatalExit& e) {
    EXPECT_STREQ(e.what(), "Program can't find tools database!");
    EXPECT_EQ(e.code(), 0);
  }
  EXPECT_EQ(messages.beeps, 1);
  EXPECT_TRUE(messages.texts.empty()); // the catcher shows the text
}

// A mach.lib that is a folder was read as an empty list, while a missing one ends the program.
TEST(ReadMachineTools, AFolderIsMissingToo) {
  RecordingMessages messages;
  const ScratchFolder folder;
  const auto dir = folder.path();
  // A folder named mach.lib stands where the file should be. Reading it must end the same way as a
  // missing file: FatalExit with code 0 and one beep.
  std::filesystem::create_directories(dir / "mach.lib");
  try {
    ReadMachineTools(dir / "mach.lib");
    ADD_FAILURE() << "no FatalExit";
  } catch (const base::FatalExit& e) {
    EXPECT_STREQ(e.what(), "Program can't find tools database!");
    EXPECT_EQ(e.code(), 0);
  }
  EXPECT_EQ(messages.beeps, 1);
}

// The file has a CRLF heading and one record. It is read through its path rather than a stream.
TEST(ReadMachineTools, ReadsTheFile) {
  const ScratchFolder folder;
  folder.Write("mach.lib", "List of machines\r\nLathe*70*12\r\n");
  const std::vector<Machine> machines = ReadMachineTools(folder / "mach.lib");
  ASSERT_EQ(machines.size(), 1u);
  EXPECT_EQ(machines[0].name, "Lathe");
}

} // namespace
} // namespace turnsim
