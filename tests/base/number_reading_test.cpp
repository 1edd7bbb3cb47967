// Number reading: one grammar, and the rules of each kind of text.
#include "base/number_reading.h"

#include <gtest/gtest.h>

#include <string>

#include "base/messages.h"

namespace base {
namespace {

// The same grammar is read under different rule sets. For example, 1e6 is read under model rules
// but -1000000.1 is out of range, while 1e39 is not a number at all because it does not fit a
// float. Program rules refuse surrounding blanks yet accept 3e30. Machine-list rules take either a
// comma or a point, but only one separator. Batch rules refuse a leading plus. DialogNumbers(',')
// accepts only its own separator.
TEST(ReadNumber, GrammarAndRulesOfEachKind) {
  constexpr DecimalStatus kRead = DecimalStatus::Read;
  constexpr DecimalStatus kNot = DecimalStatus::NotANumber;
  constexpr DecimalStatus kOut = DecimalStatus::OutOfRange;
  // value is only compared for cases whose status is Read, so the other rows give it as 0.
  const struct {
    const char* text;
    NumberRules rules;
    DecimalStatus status;
    float value;
  } cases[] = {
      {"12.5", kModelNumbers, kRead, 12.5f},
      {"-.5", kModelNumbers, kRead, -0.5f},
      {"5.", kModelNumbers, kRead, 5.0f},
      {"+2.5E-1", kModelNumbers, kRead, 0.25f},
      {"1e+2", kModelNumbers, kRead, 100.0f},
      {" \t7 ", kModelNumbers, kRead, 7.0f},
      {"12,5", kModelNumbers, kNot, 0},
      {"", kModelNumbers, kNot, 0},
      {".", kModelNumbers, kNot, 0},
      {"1e", kModelNumbers, kNot, 0},
      {"++1", kModelNumbers, kNot, 0},
      {"+-1", kModelNumbers, kNot, 0},
      {"inf", kModelNumbers, kNot, 0},
      {"nan", kModelNumbers, kNot, 0},
      {"0x10", kModelNumbers, kNot, 0},
      {"1 2", kModelNumbers, kNot, 0},
      {"1e39", kModelNumbers, kNot, 0}, // beyond a float
      {"1e6", kModelNumbers, kRead, 1.0e6f},
      {"-1000000.1", kModelNumbers, kOut, 0},
      {" 7", kProgramNumbers, kNot, 0},        // words come without blanks
      {"3e30", kProgramNumbers, kRead, 3e30f}, // limited where a value becomes a coordinate
      {"42,5", kMachineListNumbers, kRead, 42.5f},
      {"42.5", kMachineListNumbers, kRead, 42.5f},
      {"4,2,5", kMachineListNumbers, kNot, 0},
      {"2e6", kMachineListNumbers, kOut, 0},
      {"1,5", kToolLibraryNumbers, kNot, 0}, // the reader made the line's comma a point already
      {"+3", kBatchOptionNumbers, kNot, 0},
      {"3", kBatchOptionNumbers, kRead, 3.0f},
      {"12,5", DialogNumbers(','), kRead, 12.5f},
      {"12.5", DialogNumbers(','), kNot, 0},
  };
  for (const auto& c : cases) {
    const DecimalReading reading = ReadNumber(c.text, c.rules);
    EXPECT_EQ(reading.status, c.status) << '"' << c.text << '"';
    if (c.status == kRead) {
      // Exact float equality holds because each expected value is a float literal that reading the
      // text must round to the same float.
      EXPECT_EQ(reading.value, c.value) << '"' << c.text << '"';
    }
  }
}

// ReadInteger is limited to the int range: 2147483647 is read and 2147483648 gives nullopt, which
// ReadInteger64 does accept.
TEST(ReadInteger, WholeWordsOfTheirType) {
  EXPECT_EQ(ReadInteger("+12", kModelNumbers), 12);
  EXPECT_EQ(ReadInteger(" -7 ", kModelNumbers), -7);
  EXPECT_EQ(ReadInteger("2147483647", kColourNumbers), 2147483647);
  EXPECT_EQ(ReadInteger("2147483648", kColourNumbers), std::nullopt);
  EXPECT_EQ(ReadInteger64("2147483648", kBatchOptionNumbers), 2147483648LL);
  // Under batch rules, empty text, a fraction, an exponent, doubled signs, trailing letters and a
  // plus sign are each refused.
  for (const char* text : {"", "1.0", "1e2", "+-1", "12a", "+5"}) {
    EXPECT_EQ(ReadInteger(text, kBatchOptionNumbers), std::nullopt) << text;
  }
}

// A message reads "where: 'text' …", and the "where: " part is dropped when where is empty. A long
// text is cut and ends in "..." inside the quotes, as with the 51-character case.
TEST(DecimalOrThrow, MessagesNameThePlaceAndTheText) {
  const struct {
    std::string text;
    std::string where;
    const char* message;
  } cases[] = {
      {"abc", "mach.lib, line 3", "mach.lib, line 3: 'abc' is not a valid floating point value"},
      {"3e6", "Model line 5", "Model line 5: '3e6' is out of range"},
      {"x", "", "'x' is not a valid floating point value"},
      {std::string(50, '9') + "x", "",
       "'9999999999999999999999999999999999999999...' is not a "
       "valid floating point value"},
  };
  for (const auto& c : cases) {
    // A call that returns instead of throwing counts as a failure. A thrown ConversionError is
    // compared by its full what() text.
    try {
      DecimalOrThrow(c.text, kMachineListNumbers, c.where);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ConversionError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // On success the value is returned: the blanks around it are skipped and the machine-list comma
  // is read as the decimal point.
  EXPECT_EQ(DecimalOrThrow(" 1,5 ", kMachineListNumbers, "here"), 1.5f);
  EXPECT_THROW(IntegerOrThrow("1.5", kModelNumbers, "Model line 2"), ConversionError);
}

} // namespace
} // namespace base
