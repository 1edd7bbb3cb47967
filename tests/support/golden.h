// Reference-file checks for the exact texts of the exports: compare with a stored file under
// golden/; on a mismatch write the actual text beside it as <name>.actual and print where they
// differ. UPDATE_GOLDEN=1 stores the actual text as the new reference (review it by hand).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace turnsim::testing {

// The golden folder is a sibling of the TEST_FIXTURES directory: its parent joined with "golden".
inline std::filesystem::path GoldenFolder() {
  return std::filesystem::path(TEST_FIXTURES).parent_path() / "golden";
}

// getline splits on '\n' only, so a final newline adds no empty last line, and any '\r' stays in
// the line text.
inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

// The first differing lines with a little context, numbered from 1.
inline std::string DescribeDifference(const std::string& expected, const std::string& actual) {
  const auto want = SplitLines(expected);
  const auto got = SplitLines(actual);
  // `first` stops at the first unequal line, or at the shorter length when one list is a prefix of
  // the other.
  std::size_t first = 0;
  while (first < want.size() && first < got.size() && want[first] == got[first]) {
    ++first;
  }
  std::ostringstream out;
  out << "first difference at line " << first + 1 << " (golden " << want.size() << " lines, actual "
      << got.size() << " lines";
  if (expected.size() != actual.size()) {
    out << "; " << expected.size() << " vs " << actual.size() << " bytes";
  }
  out << ")\n";
  const std::size_t from = first >= 2 ? first - 2 : 0;
  const std::size_t to = first + 4;
  for (std::size_t i = from; i < to && i < std::max(want.size(), got.size()); ++i) {
    const std::string w = i < want.size() ? "\"" + want[i] + "\"" : "(none)";
    const std::string g = i < got.size() ? "\"" + got[i] + "\"" : "(none)";
    // "! " marks a line that differs, and a line that one text lacks prints as (none).
    out << (w == g ? "  " : "! ") << i + 1 << ": golden " << w << "  actual " << g << "\n";
  }
  // Equal line lists can still come from unequal texts, such as "a" and "a\n", because getline
  // drops the final newline.
  if (first == want.size() && first == got.size()) {
    out << "  the lines agree; the texts differ in their line ends\n";
  }
  return out.str();
}

// With UPDATE_GOLDEN=1 the reference is overwritten before any comparison and the check passes;
// otherwise a missing reference or a mismatch writes <name>.actual and fails.
inline void ExpectMatchesGolden(const std::string& actual, const std::string& name) {
  const auto golden = GoldenFolder() / name;
  const auto actualPath = GoldenFolder() / (name + ".actual");
  // Only the exact value "1" turns storing on; any other value compares as usual.
  const char* update = std::getenv("UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    WriteWholeFile(golden, actual);
    std::filesystem::remove(actualPath);
    std::cout << "[ golden   ] stored " << golden << " (review it before committing)\n";
    return;
  }
  if (!std::filesystem::exists(golden)) {
    WriteWholeFile(actualPath, actual);
    ADD_FAILURE() << "no golden file " << golden << "; the actual text is in " << actualPath
                  << "; run with UPDATE_GOLDEN=1 to accept it";
    return;
  }
  const std::string expected = ReadWholeFile(golden);
  if (expected == actual) {
    // A match also removes any .actual file left beside the reference by an earlier failing run.
    std::filesystem::remove(actualPath);
    return;
  }
  WriteWholeFile(actualPath, actual);
  ADD_FAILURE() << "output differs from " << golden << "\n"
                << DescribeDifference(expected, actual) << "actual output written to "
                << actualPath;
}

} // namespace turnsim::testing
