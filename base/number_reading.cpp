// Number words read with std::from_chars, which never looks at the C locale.
#include "base/number_reading.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "base/messages.h"

namespace base {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The text that from_chars is given: blanks dropped where allowed, the "+" sign dropped, the
// decimal point as ".". Empty when the text does not follow the grammar.
std::string Plain(std::string_view text, const NumberRules& rules, bool integer) {
  // Blanks are trimmed only when the rules allow them. Otherwise a leading or trailing blank stays
  // in the text and is refused: the scan stops there, and the final check finds characters left
  // over.
  if (rules.blanksAround) {
    text = TrimBlanks(text);
  }
  std::string plain;
  std::size_t i = 0;
  // A "-" is copied and a "+" is dropped, because std::from_chars takes no "+" sign. A "+" that
  // the rules forbid is not consumed, so the digit count is zero and the text is refused.
  if (i < text.size() && (text[i] == '-' || (rules.plusSign && text[i] == '+'))) {
    if (text[i] == '-') {
      plain += '-';
    }
    ++i;
  }
  // Copies the run of digits starting at i into plain, moves i past them and returns how many
  // there were.
  auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && IsDigit(text[i])) {
      plain += text[i++];
    }
    return i - from;
  };
  // The count covers the digits on both sides of the decimal point. "5." and ".5" pass the
  // grammar, while "." and "-" alone are refused.
  std::size_t mantissa = digits();
  // In integer mode the decimal point is not looked for, so "3.0" stops at "." and is refused at
  // the end.
  if (!integer && i < text.size() &&
      (text[i] == rules.decimalPoint ||
       (rules.otherDecimalPoint != 0 && text[i] == rules.otherDecimalPoint))) {
    plain += '.';
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) {
    return {};
  }
  // The exponent sign is copied as written, "+" included. "1e" and "1e-" are refused because no
  // exponent digits follow.
  if (!integer && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    plain += 'e';
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      plain += text[i++];
    }
    if (digits() == 0) {
      return {};
    }
  }
  // Anything left unread refuses the whole text. For example, "12abc", "inf" and "0x1F" (which
  // stops after the "0") all end here.
  if (i != text.size()) {
    return {};
  }
  return plain;
}

template <typename T>
std::optional<T> ReadIntegerOf(std::string_view text, const NumberRules& rules) {
  const std::string plain = Plain(text, rules, true);
  if (plain.empty()) {
    return std::nullopt;
  }
  T value = 0;
  const char* end = plain.data() + plain.size();
  // A value that does not fit T makes from_chars report an error, so "2147483648" gives nothing
  // for int32.
  const auto [ptr, ec] = std::from_chars(plain.data(), end, value);
  if (ec != std::errc() || ptr != end) {
    return std::nullopt;
  }
  return value;
}

// Builds "where: 'text' what", or "'text' what" when where is empty.
std::string Refusal(const std::string& where, std::string_view text, std::string_view what) {
  std::string message = where.empty() ? std::string() : where + ": ";
  message += QuotedNumberText(text);
  message += what;
  return message;
}

} // namespace

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  return TrimTrailingBlanks(text);
}

std::string_view TrimTrailingBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

std::string_view FirstWord(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size() && IsBlank(text[begin])) {
    ++begin;
  }
  std::size_t end = begin;
  while (end < text.size() && !IsBlank(text[end])) {
    ++end;
  }
  return text.substr(begin, end - begin);
}

std::optional<std::int32_t> ReadInteger(std::string_view text, const NumberRules& rules) {
  return ReadIntegerOf<std::int32_t>(text, rules);
}

std::optional<std::int64_t> ReadInteger64(std::string_view text, const NumberRules& rules) {
  return ReadIntegerOf<std::int64_t>(text, rules);
}

DecimalReading ReadNumber(std::string_view text, const NumberRules& rules) {
  const std::string plain = Plain(text, rules, false);
  if (plain.empty()) {
    return {};
  }
  double value = 0;
  const char* end = plain.data() + plain.size();
  const auto [ptr, ec] = std::from_chars(plain.data(), end, value, std::chars_format::general);
  // The double is refused when it exceeds the largest float. This check comes before the cast to
  // float, so a huge value such as 1e300 never reaches it.
  if (ec != std::errc() || ptr != end || !std::isfinite(value) ||
      std::fabs(value) > std::numeric_limits<float>::max()) {
    return {};
  }
  const float rounded = static_cast<float>(value);
  if (!std::isfinite(rounded)) {
    return {};
  }
  // The limit is compared with the float after rounding. With kMaxInputMagnitude, "1000001" gives
  // OutOfRange with a value of 0, while "1000000" is read.
  if (std::fabs(rounded) > rules.limit) {
    return {DecimalStatus::OutOfRange, 0.0f};
  }
  return {DecimalStatus::Read, rounded};
}

std::optional<float> ReadDecimal(std::string_view text, const NumberRules& rules) {
  const DecimalReading reading = ReadNumber(text, rules);
  if (reading.status != DecimalStatus::Read) {
    return std::nullopt;
  }
  return reading.value;
}

float DecimalOrThrow(std::string_view text, const NumberRules& rules, const std::string& where) {
  const DecimalReading reading = ReadNumber(text, rules);
  switch (reading.status) {
  case DecimalStatus::Read:
    return reading.value;
  case DecimalStatus::OutOfRange:
    throw ConversionError(Refusal(where, text, " is out of range"));
  // NotANumber breaks out of the switch and falls through to the throw after it.
  case DecimalStatus::NotANumber:
    break;
  }
  throw ConversionError(Refusal(where, text, " is not a valid floating point value"));
}

std::int32_t IntegerOrThrow(std::string_view text, const NumberRules& rules,
                            const std::string& where) {
  if (const auto value = ReadInteger(text, rules)) {
    return *value;
  }
  throw ConversionError(Refusal(where, text, " is not a valid integer value"));
}

std::string QuotedNumberText(std::string_view text) {
  // Keeps a message short when the refused text is a whole long line.
  constexpr std::size_t kShown = 40;
  std::string quoted = "'";
  quoted += text.substr(0, kShown);
  if (text.size() > kShown) {
    quoted += "...";
  }
  return quoted + "'";
}

} // namespace base
