// Expecting a FatalExit: the text shown and the exit code.
#pragma once

#include <functional>
#include <string>

namespace turnsim::testing {

// Runs `action` and checks that it ends the program with `text` and `code`.
void ExpectFatal(const std::function<void()>& action, const std::string& text, int code);

} // namespace turnsim::testing
