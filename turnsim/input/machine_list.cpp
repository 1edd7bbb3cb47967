// Reading mach.lib: one "name*value1*value2" line a machine tool.
#include "turnsim/input/machine_list.h"

#include <fstream>
#include <string>

#include "base/messages.h"
#include "base/number_reading.h"

namespace turnsim {

namespace {

float MachineValue(std::string_view text, std::string_view source, int lineNumber) {
  return base::DecimalOrThrow(base::TrimBlanks(text), base::kMachineListNumbers,
                              std::string(source) + ", line " + std::to_string(lineNumber));
}

} // namespace

std::vector<Machine> ParseMachineTools(std::istream& in, std::string_view source) {
  std::vector<Machine> machines;
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (lineNumber == 1) {
      continue; // the heading
    }
    // A line of blanks ends the list like an empty one.
    if (base::TrimBlanks(line).empty()) {
      break;
    }
    const std::string_view text(line);
    const std::size_t star1 = text.find('*');
    const std::size_t star2 = star1 == std::string_view::npos ? star1 : text.find('*', star1 + 1);
    Machine m;
    m.name = std::string(text.substr(0, star1));
    // A missing field converts like an empty text: it is not a number.
    const std::string_view first = star1 == std::string_view::npos
                                       ? std::string_view()
                                       : text.substr(star1 + 1, star2 - star1 - 1);
    const std::string_view second =
        star2 == std::string_view::npos ? std::string_view() : text.substr(star2 + 1);
    m.value1 = MachineValue(first, source, lineNumber);
    m.value2 = MachineValue(second, source, lineNumber);
    machines.push_back(std::move(m));
  }
  return machines;
}

std::vector<Machine> ReadMachineTools(const std::filesystem::path& file) {
  // A folder of that name is as missing as no file at all.
  std::error_code ignored;
  std::ifstream in;
  if (!std::filesystem::is_directory(file, ignored)) {
    in.open(file, std::ios::binary);
  }
  if (!in.is_open()) {
    base::CurrentMessages().Beep();
    throw base::FatalExit("Program can't find tools database!", 0);
  }
  return ParseMachineTools(in, file.filename().string());
}

} // namespace turnsim
