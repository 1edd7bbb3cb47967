// The shortest number texts shown to the user.
#include "base/number_text.h"

#include <gtest/gtest.h>

namespace base {
namespace {

// The separator argument replaces the point. Zeros and small fractions such as 0.00002 stay plain,
// while 0.000001 switches to "1E-6" and 1.5e20 becomes "1.5E20", with no plus sign and no padded
// exponent.
TEST(FormatGeneral, ShortestTextThatReadsBackToTheSameFloat) {
  struct Case {
    float value;
    char separator;
    const char* text;
  };
  const Case cases[] = {
      {0.3f, '.', "0.3"},       {0.25f, '.', "0.25"},     {0.1f, ',', "0,1"},
      {3.0f, '.', "3"},         {150.0f, '.', "150"},     {100000.0f, '.', "100000"},
      {-12.5f, ',', "-12,5"},   {0.0f, '.', "0"},         {0.00002f, '.', "0.00002"},
      {0.000001f, '.', "1E-6"}, {1.5e20f, '.', "1.5E20"}, {123.456f, '.', "123.456"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatGeneral(c.value, c.separator), c.text) << c.value;
  }
}

} // namespace
} // namespace base
