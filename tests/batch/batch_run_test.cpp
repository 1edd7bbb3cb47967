// turnsim-batch from its command line to its exit status, summary and files, on a copy of a
// demo job.
#include "turnsim/batch/batch_run.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/scratch_folder.h"

namespace turnsim {
namespace {

namespace fs = std::filesystem;

// A copy of a demo job (links followed) with the DXF templates, made the working directory.
class JobCopy : public testing::ScratchFolder {
public:
  explicit JobCopy(const std::string& job) {
    for (const auto& entry : fs::directory_iterator(fs::path(SAMPLES_DIR) / "jobs" / job)) {
      fs::copy_file(entry.path(), path() / entry.path().filename());
    }
    for (const char* name : {"ddff1.ibm", "ddff2.ibm"}) {
      fs::copy_file(fs::path(SAMPLES_DIR) / name, path() / name,
                    fs::copy_options::overwrite_existing);
    }
  }

private:
  testing::WorkingDirectory enter_{path()};
};

struct BatchOutcome {
  int status;
  std::string out;
  std::string err;
};

std::string ReadAll(std::FILE* f) {
  std::rewind(f);
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) {
    text.append(buffer, n);
  }
  std::fclose(f);
  return text;
}

BatchOutcome RunWith(const std::vector<std::string>& args, bool errIsTerminal = false) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const int status = RunBatch(args, out, err, errIsTerminal);
  return {status, ReadAll(out), ReadAll(err)};
}

std::string FileText(const std::string& name) {
  std::ifstream in(name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(BatchRun, RunsAJobAndWritesEveryFileAskedFor) {
  JobCopy job("groove");
  const BatchOutcome run = RunWith({"--summary-json", "s.json", "--list", "l.txt", "--dxf", "g.dxf",
                                    "--machine", "0", "--scene", "groove.~~"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("groove.~~: "), std::string::npos);
  EXPECT_EQ(run.err, ""); // not a terminal: no progress bar, and no warnings for this job
  const std::string json = FileText("s.json");
  for (const char* key : {"\"commands\": ", "\"motions\": ", "\"tolerant\": 0", "\"refused\": 0",
                          "\"elements\": ", "\"area_mm2\": ", "\"seconds\": "}) {
    EXPECT_NE(json.find(key), std::string::npos) << key;
  }
  // One listing line per element of the profile that the summary counts.
  const std::string listing = FileText("l.txt");
  EXPECT_NE(json.find("\"elements\": " +
                      std::to_string(std::count(listing.begin(), listing.end(), '\n')) + ","),
            std::string::npos)
      << json;
  EXPECT_NE(FileText("g.dxf").find("EOF"), std::string::npos);
  EXPECT_NE(FileText("aprox.x").find("{Spindle}"), std::string::npos);
}

// The counters of the summary, counted by hand on the groove program kept whole (--step 0): 21
// records, 12 of them motions (type 28); one motion added that ends where it starts is tolerant
// and gives the one warning "Tolerant CLDATA".
TEST(BatchRun, SummaryCountsWhatTheProgramDid) {
  JobCopy job("groove");
  std::ofstream("Clfile.txt", std::ios::app) << "22 28 0 0 60.0 20.0 0 0\n";
  const BatchOutcome run = RunWith({"--step", "0", "--summary-json", "s.json", "groove.~~"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string json = FileText("s.json");
  for (const char* line : {"\"commands\": 22,", "\"motions\": 13,", "\"tolerant\": 1,",
                           "\"refused\": 0,", "\"warnings\": 1,"}) {
    EXPECT_NE(json.find(line), std::string::npos) << line << " in " << json;
  }
  EXPECT_NE(run.err.find("warning: Tolerant CLDATA"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("22 commands, 13 motions (1 tolerant, 0 refused), 1 warnings"),
            std::string::npos)
      << run.out;
}

std::map<std::string, std::string> FolderContents() {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::directory_iterator(".")) {
    contents[entry.path().filename().string()] =
        entry.is_regular_file() ? FileText(entry.path().string()) : "(not a file)";
  }
  return contents;
}

// A run that fails once replaced --list and left a partial drawing and solids behind: a run that
// ends with a fatal error, before or after its animation, leaves every file as it was.
TEST(BatchRun, AFailedRunWritesNoneOfItsOutputs) {
  struct Case {
    const char* name;
    std::function<void()> spoil; // makes the run fail
    const char* message;
  };
  const Case cases[] = {
      {"a DXF template is missing", [] { fs::remove("ddff2.ibm"); }, "ddff2.ibm"},
      {"the folder of the JSON summary is missing", [] {}, "missing/s.json"},
      {"a tool that is not in inst.lib",
       [] { std::ofstream("Clfile.txt", std::ios::app) << "30 13 0 0 77 0 0 0\n"; },
       "Can't find tool in inst.lib"},
      {"a record that does not convert",
       [] { std::ofstream("Clfile.txt", std::ios::app) << "30 99 0 0 0 0 0 0\n"; },
       "MakeNo32: Invalide clfile (Clfile.txt, record 22)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobCopy job("groove");
    for (const char* name : {"l.txt", "g.dxf", "aprox.x", "aprox1.x", "clfile", "spin_x.x"}) {
      std::ofstream(name) << "old " << name << "\n";
    }
    c.spoil();
    const bool jsonFolderMissing = std::string(c.message) == "missing/s.json";
    const auto before = FolderContents();
    const BatchOutcome run =
        RunWith({"--list", "l.txt", "--dxf", "g.dxf", "--scene", "--machine", "0", "--write-binary",
                 "--summary-json", jsonFolderMissing ? "missing/s.json" : "s.json", "groove.~~"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(FolderContents(), before);
  }
}

// Output paths that are not plain files: a link is followed, a FIFO or a device is written into.
TEST(BatchRun, WritesThroughLinksAndIntoDevices) {
  JobCopy job("groove");
  fs::create_directory("lists");
  std::ofstream("lists/real.txt") << "old\n";
  fs::create_symlink("lists/real.txt", "l.txt");
  const BatchOutcome run = RunWith({"--list", "l.txt", "--dxf", "/dev/null", "groove.~~"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::is_symlink("l.txt"));
  EXPECT_NE(FileText("lists/real.txt").find("1, Line: "), std::string::npos);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A step far below the simulation's resolution once made a run that never ended; a program
// whose long motions still split into too many steps is refused before the animation starts.
TEST(BatchRun, AProgramOfTooManyStepsIsRefused) {
  JobCopy job("groove");
  {
    std::ofstream program("Clfile.txt");
    for (int i = 0; i < 120; ++i) {
      program << "0 28 0 0 " << (i % 2 == 0 ? 900 : 100) << " 200 0 0\n";
    }
  }
  const BatchOutcome run = RunWith({"--step", "0.01", "--list", "l.txt", "groove.~~"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("more than 1000000 animation steps of 0.01 mm"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("Give a longer --step"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists("l.txt"));
}

// A fatal error inside a step once used the progress bar after it went out of scope, and a
// conversion error left the progress line on the terminal: the line is cleared before the
// error is printed.
TEST(BatchRun, AFailedStepClearsTheProgressLine) {
  struct Case {
    const char* name;
    const char* record; // appended to the program
    const char* message;
  };
  const Case cases[] = {
      {"fatal error", "30 13 0 0 77 0 0 0\n", "fatal: Can't find tool in inst.lib"},
      // Tool 78's main angle is not a number.
      {"conversion error", "30 13 0 0 78 0 0 0\n", "fatal: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobCopy job("groove");
    std::ofstream("Clfile.txt", std::ios::app) << c.record;
    std::ofstream("inst.lib", std::ios::app)
        << "780 Bad tool\r\nHLD RG-T16\r\nCUT T168P\r\nFI  ninety\r\nXL  1\r\nZL  1\r\n"
           "RN  1\r\nTIP 1\r\nPOS 1\r\nCOD R\r\n&\r\n";
    const BatchOutcome run = RunWith({"groove.~~"}, true);
    EXPECT_EQ(run.status, 2);
    const std::size_t error = run.err.find(c.message);
    ASSERT_NE(error, std::string::npos) << run.err;
    // Bar drawn, then the cleared line, then the error at the start of a clean line.
    const std::string cleared = "\r" + std::string(70, ' ') + "\rturnsim-batch: ";
    EXPECT_NE(run.err.find(cleared), std::string::npos) << run.err;
    EXPECT_EQ(run.err.substr(run.err.size() - 1), "\n");
  }
}

TEST(BatchRun, StopsAfterTheStepsAskedFor) {
  JobCopy job("groove");
  const BatchOutcome run = RunWith({"--steps", "3", "--summary-json", "s.json", "groove.~~"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(FileText("s.json").find("\"commands\": 3,"), std::string::npos);
}

TEST(BatchRun, ExitStatusTellsBadArgumentsFromFailedRuns) {
  JobCopy job("groove");
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {{"--frobnicate", "groove.~~"}, 64, "unknown option --frobnicate"},
      {{"--machine", "99", "groove.~~"}, 64, "--machine 99"},
      {{"missing.~~"}, 2, "fatal: "},
      // Nothing cut before the first motion: there is no profile to export.
      {{"--steps", "1", "--dxf", "x.dxf", "groove.~~"}, 2, "no motion was executed"},
  };
  for (const Case& c : cases) {
    const BatchOutcome run = RunWith(c.args);
    EXPECT_EQ(run.status, c.status) << c.args[0];
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  EXPECT_FALSE(fs::exists("x.dxf"));
}

TEST(BatchRun, AFatalErrorOfTheProgramIsStatusTwo) {
  struct Case {
    const char* program;
    const char* message;
  };
  const Case cases[] = {
      {"1 99 0 0 0 0 0 0\n", "MakeNo32: Invalide clfile (Clfile.txt, record 1)"},
      // Garbage once gave an empty program and exit 0.
      {"\x7f"
       "ELF\x02\x01\x01 binary garbage\n",
       "MakeNo32: Invalide clfile (Clfile.txt, record 1: '\x7f"
       "ELF"},
  };
  for (const Case& c : cases) {
    JobCopy job("groove");
    std::ofstream("Clfile.txt") << c.program;
    const BatchOutcome run = RunWith({"groove.~~"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

} // namespace
TEST(BatchRun, TheCrashJobsFindingsGoToStderrAndStrictMakesThemStatusThree) {
  JobCopy job("crash");
  const char* const findings =
      "command 6: rapid into the part at Z -20 X 24 (37.30 mm2), tool 010\n"
      "command 10: holder collision at Z -40 X 20 (27.41 mm2), tool 010\n"
      "command 14: jaw collision at Z -105 X 30 (20.77 mm2), tool 010\n";
  const BatchOutcome lenient = RunWith({"--step", "0", "--summary-json", "s.json", "crash.~~"});
  EXPECT_EQ(lenient.status, 0);
  EXPECT_EQ(lenient.err, findings);
  const std::string json = FileText("s.json");
  for (const char* text :
       {"\"kind\": \"rapid\", \"command\": 6,", "\"kind\": \"holder\", \"command\": 10,",
        "\"kind\": \"jaw\", \"command\": 14,"}) {
    EXPECT_NE(json.find(text), std::string::npos) << json;
  }
  EXPECT_EQ(json.find("\"nominal\""), std::string::npos);

  const BatchOutcome strict = RunWith({"--step", "0", "--strict", "crash.~~"});
  EXPECT_EQ(strict.status, 3);
  EXPECT_EQ(strict.err, findings);
  EXPECT_NE(strict.out.find("crash.~~: "), std::string::npos);
}

TEST(BatchRun, TheFinishedPartAgainstItsDrawing) {
  JobCopy job("shaft");
  // The drawing with the D40 step made 0.2 mm larger in radius: the shaft lacks that.
  std::string oversize = FileText("shaft-nominal.~~");
  for (std::size_t at; (at = oversize.find("*20.0000")) != std::string::npos;) {
    oversize.replace(at, 8, "*20.2000");
  }
  for (std::size_t at; (at = oversize.find("*20.8000")) != std::string::npos;) {
    oversize.replace(at, 8, "*21.0000");
  }
  std::ofstream("larger.~~", std::ios::binary) << oversize;
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* err;
  };
  const Case cases[] = {
      {{"--strict", "--nominal", "shaft-nominal.~~"}, 0, ""},
      {{"--nominal", "larger.~~"}, 0, "nominal: gouge: "},
      {{"--strict", "--nominal", "larger.~~"}, 3, "nominal: gouge: "},
      {{"--strict", "--tolerance", "0.25", "--nominal", "larger.~~"}, 0, ""},
      {{"--strict", "--nominal", "missing.~~"}, 2, "fatal: Can't open the nominal model"},
      {{"--tolerance", "-1", "--nominal", "larger.~~"}, 64, "--tolerance needs a length"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("shaft.~~");
    const BatchOutcome run = RunWith(args);
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(run.status, c.status);
    if (*c.err == 0) {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
  }
  // D40 from the fillet at Z -59.2 to the shoulder at Z -30, 0.2 mm deep.
  ASSERT_EQ(RunWith({"--nominal", "larger.~~", "--summary-json", "s.json", "shaft.~~"}).status, 0);
  const std::string json = FileText("s.json");
  EXPECT_NE(json.find("\"beyond_tolerance\": true"), std::string::npos) << json;
  EXPECT_NE(json.find("\"gouge\": {\"found\": true"), std::string::npos) << json;
  EXPECT_NE(json.find("\"material_left\": {\"found\": false"), std::string::npos) << json;
}

} // namespace turnsim
