// Running the independent readers.
#include "tests/support/external_readers.h"

#include <sys/wait.h>

#include <cstdlib>
#include <regex>
#include <sstream>

#include "tests/support/scratch_folder.h"

namespace turnsim::testing {

namespace {

// Single quotes make the shell pass the path as one word, without splitting or expanding it.
std::string Quoted(const std::filesystem::path& path) {
  return "'" + path.string() + "'";
}

// A line that only names a mesh: {Name}.
bool IsMeshReference(const std::string& line) {
  // Only letters, digits and underscores may stand between the braces, with optional blanks around
  // them, so "{Cylinder}" matches and "{ Cylinder }" does not.
  static const std::regex reference(R"(^\s*\{[A-Za-z_0-9]+\}\s*$)");
  return std::regex_match(line, reference);
}

} // namespace

int RunCommand(const std::string& command, std::string& output) {
  ScratchFolder logs;
  const std::filesystem::path log = logs / "output.txt";
  // Output and errors both go to a file in a scratch folder, which is read back once the command
  // has ended.
  const int status = std::system((command + " > " + Quoted(log) + " 2>&1").c_str());
  output = ReadWholeFile(log);
  // std::system returns a wait status; the exit code is taken from it only after a normal exit,
  // and a command ended by a signal gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool CommandExists(const std::string& name) {
  // `command -v` exits 0 only when the shell finds the name; all of its output is discarded.
  return std::system(("command -v " + name + " > /dev/null 2>&1").c_str()) == 0;
}

std::optional<std::string> PythonWithEzdxf() {
  // Tries each interpreter in order and returns the first one whose import of ezdxf succeeds.
  for (const char* python : {"python3", "/usr/bin/python3"}) {
    const std::string probe = std::string(python) + " -c 'import ezdxf' > /dev/null 2>&1";
    if (std::system(probe.c_str()) == 0) {
      return std::string(python);
    }
  }
  return std::nullopt;
}

std::optional<AssimpCounts> LoadWithAssimp(const std::filesystem::path& file, std::string& output) {
  // The copy sits beside the original with ".noref.x" appended and is removed after assimp runs,
  // whatever assimp returned.
  const std::filesystem::path copy = file.string() + ".noref.x";
  std::istringstream in(ReadWholeFile(file));
  std::string text;
  for (std::string line; std::getline(in, line);) {
    if (!IsMeshReference(line)) {
      text += line + "\n";
    }
  }
  WriteWholeFile(copy, text);
  const int status = RunCommand("assimp info " + Quoted(copy) + " -r", output);
  std::filesystem::remove(copy);
  // Any nonzero result, including -1, counts as a refusal; `output` still holds assimp's words.
  if (status != 0) {
    return std::nullopt;
  }
  AssimpCounts counts;
  // Each total line, such as "Vertices: 24", sets the matching field; a total that is never
  // printed stays -1.
  static const std::regex total(R"(^(Meshes|Vertices|Faces):\s+(\d+)\s*$)");
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_match(line, m, total)) {
      const int value = std::stoi(m[2]);
      (m[1] == "Meshes"     ? counts.meshes
       : m[1] == "Vertices" ? counts.vertices
                            : counts.faces) = value;
    }
  }
  return counts;
}

} // namespace turnsim::testing
