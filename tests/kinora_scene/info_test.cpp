// kinora-info: the JSON of the fixture scene (a golden file), the load's outcome for files it
// cannot load, and the program's arguments and exit status.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <regex>
#include <sstream>

#include "kinora/info/info_program.h"
#include "tests/support/golden.h"
#include "tests/support/scratch_folder.h"

namespace kinora::info {
namespace {

const std::string kFixture = std::string(TEST_FIXTURES) + "/lit_scene.x";

struct Outcome {
  int status;
  std::string out, err;
};

Outcome Info(const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  const int status = RunKinoraInfo(arguments, out, err);
  return {status, out.str(), err.str()};
}

TEST(KinoraInfo, TheFixtureAsJson) {
  const Outcome run = Info({kFixture});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  turnsim::testing::ExpectMatchesGolden(run.out, "lit_scene.json");
}

TEST(KinoraInfo, TimeAddsTheLoadTime) {
  const Outcome run = Info({"--time", kFixture});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(std::regex_search(run.out, std::regex("\n  \"load_ms\": [0-9]+\\.[0-9]{3}\n\\}\n$")))
      << run.out;
}

// A load that fails still prints its JSON, with the step that failed, and exits with 1.
TEST(KinoraInfo, FailedLoads) {
  turnsim::testing::ScratchFolder folder;
  folder.Write("broken.x",
               "xof 0303txt 0032\nMesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,7;; }\n");
  folder.Write("cut.x", "xof 0303txt 0032\nFrame F { }\nQL_Light L { \"F\"; \"\"; 1; /}\n");
  // A texture that is nowhere: the scene is printed whole, the load fails and stderr says why.
  folder.Write("bare.x", "xof 0303txt 0032\nFrame F { Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; "
                         "3; 0,1,2;; MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; "
                         "0;0;0;; 0;0;0;; TextureFilename { \"gone.ppm\"; } } } } }\n");
  const struct {
    std::string file;
    std::string load;
    std::string err;
  } cases[] = {
      {(folder / "none.x").string(),
       "\"result\": \"D3DRMERR_FILENOTFOUND\",\n    \"textures\": \"not run\",\n"
       "    \"light_pass\": \"not run\",\n    \"wrap_pass\": \"not run\"\n",
       ""},
      {(folder / "broken.x").string(),
       "\"result\": \"D3DRMERR_BADFILE\",\n    \"textures\": \"not run\",\n"
       "    \"light_pass\": \"not run\",\n    \"wrap_pass\": \"not run\",\n"
       "    \"reason\": \"line 2: face 0 names vertex 7 of 3\"\n",
       ""},
      {(folder / "cut.x").string(),
       "\"result\": \"ok\",\n    \"textures\": \"ok\",\n    \"light_pass\": \"D3DRMERR_BADFILE\",\n"
       "    \"wrap_pass\": \"not run\"\n",
       ""},
      {(folder / "bare.x").string(),
       "\"result\": \"ok\",\n    \"textures\": \"D3DRMERR_FILENOTFOUND\",\n"
       "    \"light_pass\": \"ok\",\n    \"wrap_pass\": \"ok\"\n",
       "kinora-info: texture not loaded: no file \"gone.ppm\" here, beside the scene or in the "
       "search path\n"},
  };
  for (const auto& c : cases) {
    const Outcome run = Info({c.file});
    EXPECT_EQ(run.status, 1) << c.file;
    EXPECT_NE(run.out.find(c.load), std::string::npos) << run.out;
    EXPECT_EQ(run.err, c.err);
  }
}

// The program itself: no display, the exit status of each kind of call.
TEST(KinoraInfo, ExitStatusOfTheProgram) {
  const struct {
    std::string arguments;
    int status;
  } rows[] = {
      {"'" + kFixture + "'", 0},
      {"--time '" + kFixture + "'", 0},
      {"--help", 0},
      {"/nonexistent/scene.x", 1},
      {"", 64},
      {"--fast '" + kFixture + "'", 64},
      {"'" + kFixture + "' '" + kFixture + "'", 64},
  };
  for (const auto& row : rows) {
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY '" KINORA_INFO "' " + row.arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << row.arguments;
    EXPECT_EQ(WEXITSTATUS(status), row.status) << row.arguments;
  }
}

} // namespace
} // namespace kinora::info
