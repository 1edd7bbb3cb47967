// Helpers of the tool-library tests: in-memory libraries and the library fixtures.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

#include "tests/support/fatal.h"
#include "tests/support/scratch_folder.h"

namespace turnsim::testing {

// The text of a library as it is stored: every line ended by CR LF.
inline std::string CrLf(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

inline std::filesystem::path ToolFixtures() {
  return std::filesystem::path(TEST_FIXTURES) / "tool_library";
}

// Copies the fixture library `name` into `folder`.
inline void CopyFixture(const ScratchFolder& folder, const std::string& name) {
  std::filesystem::copy_file(ToolFixtures() / name, folder / name);
}

} // namespace turnsim::testing
