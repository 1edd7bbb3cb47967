/*
 * Runs the action and records a test failure unless it throws base::FatalExit whose text and exit
 * code both equal those expected.
 */
#include "tests/support/fatal.h"

#include <gtest/gtest.h>

#include "base/messages.h"

namespace turnsim::testing {

void ExpectFatal(const std::function<void()>& action, const std::string& text, int code) {
  try {
    action();
    ADD_FAILURE() << "expected FatalExit \"" << text << "\"";
  } catch (const base::FatalExit& e) {
    EXPECT_EQ(e.what(), text);
    EXPECT_EQ(e.code(), code) << text;
  }
}

} // namespace turnsim::testing
