// Scratch folders made with mkdtemp, so that parallel test processes never share one.
#include "tests/support/scratch_folder.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace turnsim::testing {

// mkdtemp replaces the trailing XXXXXX of the pattern in place and creates that folder, so each
// call gets a folder of its own; it needs the string's writable buffer, which data() gives.
ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "turnsim-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary folder from " + pattern);
  }
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  // The error_code overload keeps the destructor from throwing; a folder that cannot be removed is
  // left as it is.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void ScratchFolder::Write(const std::string& name, const std::string& text) const {
  WriteWholeFile(path_ / name, text);
}

// previous_ is taken in the initialiser, before the change, so the destructor can go back to it.
WorkingDirectory::WorkingDirectory(const std::filesystem::path& folder)
    : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(folder);
}

WorkingDirectory::~WorkingDirectory() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  // Binary mode keeps CR LF pairs exactly as written, which the CrLf fixtures rely on.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteWholeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

} // namespace turnsim::testing
