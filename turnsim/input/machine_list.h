// The machine-tool list of the working directory, mach.lib.
#pragma once

#include <filesystem>
#include <istream>
#include <string_view>
#include <vector>

#include "turnsim/geometry/machine.h"

namespace turnsim {

// The machine-tool list in mach.lib form: a first line that is skipped, then one
// "name*value1*value2" line per machine up to the first empty line or the end. Throws
// ConversionError, naming the file and the line, for a value that is not a decimal number
// or whose magnitude is beyond kMaxInputMagnitude.
std::vector<Machine> ParseMachineTools(std::istream& in, std::string_view source = "mach.lib");

// Reads the list from a file. Throws FatalExit ("Program can't find tools database!", code 0)
// after a beep when the file cannot be opened.
std::vector<Machine> ReadMachineTools(const std::filesystem::path& file = "mach.lib");

} // namespace turnsim
