// CLDATA programs: text and binary records, their conversion into commands and step splitting.
#include "turnsim/input/cldata.h"

#include <array>
#include <bit>
#include <cmath>
#include <fstream>
#include <locale>
#include <numbers>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "base/atomic_file.h"
#include "base/export_error.h"
#include "base/messages.h"
#include "base/number_reading.h"
#include "turnsim/geometry/primitives.h"

namespace turnsim {

namespace {

constexpr const char* kNoTextFile = "Can't find text version of CLFILE!";
constexpr const char* kNoBinaryFile = "NO CLDATA FILE";
constexpr const char* kInvalidFile = "MakeNo32: Invalide clfile";

[[noreturn]] void RefuseFile() {
  throw base::FatalExit(kInvalidFile, 0);
}

// The message of a record that does not convert, with its place after the text:
// "MakeNo32: Invalide clfile (Clfile.txt, record 3)".
std::string RecordPlace(std::string_view fileName, std::size_t record,
                        const std::string& detail = {}) {
  std::string place = kInvalidFile;
  place += " (";
  if (!fileName.empty()) {
    place.append(fileName);
    place += ", ";
  }
  place += "record " + std::to_string(record);
  if (!detail.empty()) {
    place += ": " + detail;
  }
  return place + ")";
}

// A value that a command takes: a finite number within the range the kernel can compare.
float Usable(float value) {
  if (!(std::fabs(value) <= base::kMaxInputMagnitude)) {
    RefuseFile();
  }
  return value;
}

XZPoint UsablePoint(float x, float z) {
  return {Usable(x), Usable(z), 0};
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Splits a text into whitespace-separated words, one at a time.
class Words {
public:
  explicit Words(std::string_view text) : text_(text) {}
  std::optional<std::string_view> Next() {
    while (pos_ < text_.size() && IsSpace(text_[pos_])) {
      ++pos_;
    }
    if (pos_ == text_.size()) {
      return std::nullopt;
    }
    const std::size_t begin = pos_;
    while (pos_ < text_.size() && !IsSpace(text_[pos_])) {
      ++pos_;
    }
    return text_.substr(begin, pos_ - begin);
  }

private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

std::uint32_t LoadLittle32(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void StoreLittle32(std::uint32_t value, unsigned char* bytes) {
  for (int i = 0; i < 4; ++i) {
    bytes[i] = static_cast<unsigned char>(value >> (8 * i));
  }
}

CldataRecord DecodeRecord(const std::array<unsigned char, kCldataRecordBytes>& bytes) {
  const auto word = [&](int i) { return LoadLittle32(bytes.data() + 4 * i); };
  CldataRecord record;
  record.word1 = static_cast<std::int32_t>(word(0));
  record.type = static_cast<std::int32_t>(word(1));
  record.parameter = static_cast<std::int32_t>(word(2));
  record.word4 = static_cast<std::int32_t>(word(3));
  record.value1 = std::bit_cast<float>(word(4));
  record.value2 = std::bit_cast<float>(word(5));
  record.value3 = std::bit_cast<float>(word(6));
  record.value4 = std::bit_cast<float>(word(7));
  return record;
}

std::array<unsigned char, kCldataRecordBytes> EncodeRecord(const CldataRecord& record) {
  const std::array<std::uint32_t, 8> words = {
      static_cast<std::uint32_t>(record.word1),     static_cast<std::uint32_t>(record.type),
      static_cast<std::uint32_t>(record.parameter), static_cast<std::uint32_t>(record.word4),
      std::bit_cast<std::uint32_t>(record.value1),  std::bit_cast<std::uint32_t>(record.value2),
      std::bit_cast<std::uint32_t>(record.value3),  std::bit_cast<std::uint32_t>(record.value4)};
  std::array<unsigned char, kCldataRecordBytes> bytes{};
  for (std::size_t i = 0; i < words.size(); ++i) {
    StoreLittle32(words[i], bytes.data() + 4 * i);
  }
  return bytes;
}

// A step length for a message: "0.0001", "3".
std::string FormatStep(float step) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << step;
  return text.str();
}

} // namespace

void WriteBinaryProgram(const CldataLoader& loader) {
  try {
    base::WriteFileAtomically(loader.Folder() / kCldataBinaryName,
                              [&loader](std::ostream& out) { loader.WriteBinary(out); });
  } catch (const base::ExportError&) {
    throw base::FatalExit(kNoBinaryFile, 0);
  }
}

CldataLoader::CldataLoader(std::filesystem::path folder) : folder_(std::move(folder)) {}

void CldataLoader::ReadText(std::istream& in) {
  std::ostringstream buffer;
  char chunk[4096];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    buffer.write(chunk, in.gcount());
  }
  if (in.bad()) {
    throw base::FatalExit(kNoTextFile, 0);
  }
  const std::string text = std::move(buffer).str();
  Words words(text);
  for (;;) {
    CldataRecord record;
    std::int32_t* const integers[] = {&record.word1, &record.type, &record.parameter,
                                      &record.word4};
    float* const decimals[] = {&record.value1, &record.value2, &record.value3, &record.value4};
    for (int field = 0; field < 8; ++field) {
      const std::optional<std::string_view> word = words.Next();
      bool read = false;
      if (word) {
        if (field < 4) {
          const auto value = base::ReadInteger(*word, base::kProgramNumbers);
          read = value.has_value();
          *integers[field] = value.value_or(0);
        } else {
          const auto value = base::ReadDecimal(*word, base::kProgramNumbers);
          read = value.has_value();
          *decimals[field - 4] = value.value_or(0.0f);
        }
      }
      if (!read) {
        // The program ends at the end of the text or at a word that is not a number, but
        // only where a record would begin, and not before its first record: a text that
        // holds no record at all is not a program.
        if (field == 0 && (!word || !records_.empty())) {
          return;
        }
        std::string detail = "cut short";
        if (word) {
          detail = "'";
          detail.append(word->substr(0, 40));
          detail += "' is not a number";
        }
        throw base::FatalExit(RecordPlace(kCldataTextName, records_.size() + 1, detail), 0);
      }
    }
    records_.push_back(record);
  }
}

void CldataLoader::ReadBinary(std::istream& in) {
  std::array<unsigned char, kCldataRecordBytes> bytes{};
  while (in.read(reinterpret_cast<char*>(bytes.data()), bytes.size())) {
    records_.push_back(DecodeRecord(bytes));
  }
  if (in.bad()) {
    throw base::FatalExit(kNoBinaryFile, 0);
  }
  // A trailing part of a record (fewer than 32 bytes) holds no complete record: ignored.
}

void CldataLoader::WriteBinary(std::ostream& out) const {
  for (const CldataRecord& record : records_) {
    const auto bytes = EncodeRecord(record);
    out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
}

std::vector<CldataCommand> LoadCLDATA_MACRO(CldataLoader& loader, int source, bool writeBinary,
                                            std::vector<std::int32_t>* recordNumbers) {
  loader.Clear();
  if (source == kCldataText) {
    std::ifstream in(loader.Folder() / kCldataTextName, std::ios::binary);
    if (!in.is_open()) {
      throw base::FatalExit(kNoTextFile, 0);
    }
    loader.ReadText(in);
  } else if (source == kCldataBinary) {
    std::ifstream in(loader.Folder() / kCldataBinaryName, std::ios::binary);
    if (!in.is_open()) {
      throw base::FatalExit(kNoBinaryFile, 0);
    }
    loader.ReadBinary(in);
  } else {
    throw std::invalid_argument("CLDATA source must be 1 or 2, not " + std::to_string(source));
  }
  std::vector<CldataCommand> commands = ConvertCldata(
      loader.Records(), source == kCldataText ? kCldataTextName : kCldataBinaryName, recordNumbers);
  // Only a program that converted as a whole replaces the binary file.
  if (writeBinary && source == kCldataText) {
    WriteBinaryProgram(loader);
  }
  return commands;
}

CldataCommand MakeNo32(const CldataRecord& record, XZPoint& position) {
  CldataCommand command;
  switch (record.type) {
  case kRecordLinear:
    command.code = kCommandLine;
    command.start = position;
    command.end = UsablePoint(record.value1, record.value2);
    position = command.end;
    break;
  case kRecordIncremental:
    command.code = kCommandLine;
    command.start = position;
    command.end = AddPoints(position, UsablePoint(record.value1, record.value2));
    command.end = UsablePoint(command.end.X, command.end.Z);
    position = command.end;
    break;
  case kRecordToolChange:
    command.code = kCommandToolChange;
    command.start.X = Usable(record.value1);
    break;
  case kRecordCuttingSpeed:
    command.code = kCommandCuttingSpeed;
    command.start.X = static_cast<float>(record.parameter);
    command.start.Z = Usable(record.value1);
    break;
  case kRecordRapid:
    command.code = kCommandRapid;
    break;
  default:
    RefuseFile();
  }
  return command;
}

namespace {

// Converts the record at `i` (with the three after it for a circle group) and moves `i` past
// what it took.
void ConvertRecords(const std::vector<CldataRecord>& records, std::size_t& i, XZPoint& position,
                    std::vector<CldataCommand>& commands) {
  const CldataRecord& record = records[i];
  if (record.type != kRecordCircle) {
    commands.push_back(MakeNo32(record, position));
    ++i;
    return;
  }
  // Circle group: centre and direction, start, end, and a fourth record that is skipped.
  // A group cut short before its end point does not convert; the skipped record may be
  // missing at the end of the program.
  if (records.size() - i < 3) {
    RefuseFile();
  }
  CldataCommand arc;
  arc.code = kCommandArc;
  arc.centre = UsablePoint(record.value1, record.value2);
  arc.start = UsablePoint(records[i + 1].value1, records[i + 1].value2);
  arc.end = UsablePoint(records[i + 2].value1, records[i + 2].value2);
  const float radius = Distance(arc.start, arc.centre);
  arc.radius = record.parameter == 1 ? radius : -radius;
  position = arc.end;
  commands.push_back(arc);
  i += 4;
}

} // namespace

std::vector<CldataCommand> ConvertCldata(const std::vector<CldataRecord>& records,
                                         std::string_view fileName,
                                         std::vector<std::int32_t>* recordNumbers) {
  std::vector<CldataCommand> commands;
  commands.reserve(records.size());
  XZPoint position;
  for (std::size_t i = 0; i < records.size();) {
    try {
      if (recordNumbers != nullptr) {
        recordNumbers->push_back(static_cast<std::int32_t>(i + 1));
      }
      ConvertRecords(records, i, position, commands);
    } catch (const base::FatalExit& e) {
      if (std::string_view(e.what()) != kInvalidFile) {
        throw;
      }
      throw base::FatalExit(RecordPlace(fileName, i + 1), 0);
    }
  }
  return commands;
}

std::vector<CldataCommand> SplitIntoSteps(const std::vector<CldataCommand>& commands,
                                          float animationStep, std::vector<std::size_t>* sources) {
  // A negative step turns splitting off; a step of 0 would give pieces of no length, so every
  // motion stays one piece (and so does a step that is not a number).
  if (!(animationStep > 0)) {
    if (sources != nullptr) {
      sources->resize(commands.size());
      for (std::size_t i = 0; i < commands.size(); ++i) {
        (*sources)[i] = i;
      }
    }
    return commands;
  }
  const float step = animationStep;
  std::vector<CldataCommand> pieces;
  pieces.reserve(commands.size());
  if (sources != nullptr) {
    sources->clear();
  }
  // The pieces made since the last call came from command `source`.
  std::size_t source = 0;
  const auto noteSources = [&] {
    if (sources != nullptr) {
      sources->resize(pieces.size(), source);
    }
  };
  for (const CldataCommand& command : commands) {
    noteSources();
    source = static_cast<std::size_t>(&command - commands.data());
    const bool isArc = command.code == kCommandArc;
    if (!isArc && command.code != kCommandLine) {
      pieces.push_back(command);
      continue;
    }
    // Pieces are placed by interpolating in double precision, not by angles under the
    // hundredths rule: a motion's direction rounded to a hundredth of a degree would turn a
    // slight taper into a straight pass and move its end.
    double length = 0;
    double sweep = 0;
    if (isArc) {
      sweep = ArcSweepRadians(command.start, command.end, command.centre, command.radius);
      length = std::fabs(static_cast<double>(command.radius)) * sweep;
    } else {
      length = std::hypot(static_cast<double>(command.end.X) - command.start.X,
                          static_cast<double>(command.end.Z) - command.start.Z);
    }
    // Short motions stay whole (the negated test also keeps a length that is not a number).
    if (!(length >= 2.0 * step)) {
      pieces.push_back(command);
      continue;
    }
    const double ratio = length / step;
    const int n = ratio >= static_cast<double>(kMaxStepsPerMotion) ? kMaxStepsPerMotion
                                                                   : static_cast<int>(ratio);
    if (pieces.size() + static_cast<std::size_t>(n) > kMaxStepsPerProgram) {
      throw StepCountError("The program splits into more than " +
                           std::to_string(kMaxStepsPerProgram) + " animation steps of " +
                           FormatStep(step) + " mm: choose a longer animation step.");
    }
    CldataCommand piece = command;
    // The point at the fraction t of the motion; the last piece ends exactly at its end.
    const auto at = [&](int k) -> XZPoint {
      if (k == n) {
        return command.end;
      }
      if (k == 0) {
        return command.start;
      }
      const double t = static_cast<double>(k) / n;
      if (isArc) {
        const double cx = command.centre.X;
        const double cz = command.centre.Z;
        const double a0 = std::atan2(command.start.X - cx, command.start.Z - cz);
        const double r0 = std::hypot(command.start.X - cx, command.start.Z - cz);
        const double r1 = std::hypot(command.end.X - cx, command.end.Z - cz);
        const double a = command.radius > 0 ? a0 - t * sweep : a0 + t * sweep;
        const double r = r0 + t * (r1 - r0);
        return {static_cast<float>(cx + r * std::sin(a)), static_cast<float>(cz + r * std::cos(a)),
                0};
      }
      return {static_cast<float>(command.start.X + t * (command.end.X - command.start.X)),
              static_cast<float>(command.start.Z + t * (command.end.Z - command.start.Z)), 0};
    };
    for (int k = 1; k <= n; ++k) {
      piece.start = at(k - 1);
      piece.end = at(k);
      pieces.push_back(piece);
    }
  }
  noteSources();
  return pieces;
}

} // namespace turnsim
