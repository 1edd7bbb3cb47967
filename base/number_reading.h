// Locale-independent reading of the numbers in every kind of text the programs take: models,
// programs, the machine list, the tool libraries, the settings dialog, the colour file and the
// batch options. One grammar, one set of rules a kind, listed below as a table.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// Coordinates, radii, lengths and angles beyond this magnitude (millimetres, degrees) are
// refused wherever a number enters geometry or drawing: the kernel compares counts of hundredths
// held in 32 bits, a difference of two coordinates must still fit, and the drawing casts
// coordinates to pixels.
inline constexpr double kMaxInputMagnitude = 1.0e6;

// How one kind of text writes its numbers. The grammar is the same for all: an optional sign,
// digits with an optional decimal point and fraction, an optional exponent ("e" or "E", an
// optional sign, digits). "inf", "nan" and hexadecimal are never numbers.
struct NumberRules {
  char decimalPoint = '.';           // the decimal point
  char otherDecimalPoint = 0;        // a second character read as the decimal point, 0 for none
  bool blanksAround = false;         // spaces and tabs before and after the number are dropped
  bool plusSign = true;              // one leading "+" is allowed
  double limit = kMaxInputMagnitude; // the largest magnitude of a decimal value
};

// The table of kinds.
// MODT models: one number a word or a "*" line.
inline constexpr NumberRules kModelNumbers{'.', 0, true, true, kMaxInputMagnitude};
// CLDATA programs: whitespace-separated words. Record values that are not coordinates may be
// large; the program reader applies kMaxInputMagnitude where a value becomes a coordinate, for the
// text and the binary program alike.
inline constexpr NumberRules kProgramNumbers{'.', 0, false, true,
                                             std::numeric_limits<float>::max()};
// mach.lib: "name*value1*value2" lines; "." or "," as the decimal point.
inline constexpr NumberRules kMachineListNumbers{'.', ',', true, true, kMaxInputMagnitude};
// inst.lib, dev.lib, cut.lib: fields from a fixed column. The first "," of a record line has
// already been made the decimal point by the reader, so only "." is one here.
inline constexpr NumberRules kToolLibraryNumbers{'.', 0, true, true, kMaxInputMagnitude};
// colors.cfg: one colour value (0x00BBGGRR as a signed decimal integer) a word.
inline constexpr NumberRules kColourNumbers{'.', 0, false, true, kMaxInputMagnitude};
// turnsim-batch options: the whole argument, "." as the decimal point, no "+".
inline constexpr NumberRules kBatchOptionNumbers{'.', 0, false, false, kMaxInputMagnitude};
// The settings dialog: blanks around allowed, the user's decimal separator.
constexpr NumberRules DialogNumbers(char userSeparator) {
  return NumberRules{userSeparator, 0, true, true, kMaxInputMagnitude};
}

// The text without leading and trailing blanks (spaces and tabs).
std::string_view TrimBlanks(std::string_view text);

// The text without trailing blanks.
std::string_view TrimTrailingBlanks(std::string_view text);

// The first blank-delimited word of the text, leading blanks skipped; empty when there is none.
std::string_view FirstWord(std::string_view text);

// A decimal integer that fills the text (blanks aside where the rules allow them) and fits the
// type. Integers are counts, indices and colours: the magnitude limit does not apply.
std::optional<std::int32_t> ReadInteger(std::string_view text, const NumberRules& rules);
std::optional<std::int64_t> ReadInteger64(std::string_view text, const NumberRules& rules);

// What became of a decimal number.
enum class DecimalStatus {
  Read,       // a number within the limit
  NotANumber, // not the grammar, or beyond the range of a 32-bit float
  OutOfRange, // a number beyond the rules' limit
};

struct DecimalReading {
  DecimalStatus status = DecimalStatus::NotANumber;
  float value = 0.0f; // set when status is Read
};

// Reads a decimal number that fills the text (blanks aside where the rules allow them). The
// digits are converted in double precision and rounded once to float.
DecimalReading ReadNumber(std::string_view text, const NumberRules& rules);

// The value of ReadNumber when it was Read, nothing otherwise.
std::optional<float> ReadDecimal(std::string_view text, const NumberRules& rules);

// The value of ReadNumber, or a ConversionError naming `where` (for instance "mach.lib, line
// 3"; nothing when empty) and the text (its first 40 characters): "'x' is not a valid floating
// point value" or "'x' is out of range".
float DecimalOrThrow(std::string_view text, const NumberRules& rules, const std::string& where);

// The value of ReadInteger, or a ConversionError "'x' is not a valid integer value" naming
// `where` as DecimalOrThrow does.
std::int32_t IntegerOrThrow(std::string_view text, const NumberRules& rules,
                            const std::string& where);

// The text of a refused number for a message: quoted, its first 40 characters and "..." when it
// is longer.
std::string QuotedNumberText(std::string_view text);

} // namespace base
