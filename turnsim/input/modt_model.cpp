// MODT model reading: the temporary copy, the profile section and its element groups.
#include "turnsim/input/modt_model.h"

#include <array>
#include <cmath>
#include <fstream>
#include <span>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/atomic_file.h"
#include "base/export_error.h"
#include "base/messages.h"
#include "base/number_reading.h"
#include "turnsim/geometry/primitives.h"
#include "turnsim/input/file_error.h"

namespace turnsim {

namespace {

struct NumberedLine {
  std::size_t number = 0; // 1-based line number in the model file
  std::string text;
};

// Reads one line ended by LF or CR LF; the line end is not part of the text.
bool ReadLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) {
    return false;
  }
  if (!line.empty() && line.back() == '\r') {
    line.pop_back();
  }
  return true;
}

// The place of a model line in messages.
std::string Where(std::size_t line) {
  return "Model line " + std::to_string(line);
}

[[noreturn]] void Refuse(std::size_t line, const std::string& what) {
  throw base::ConversionError(Where(line) + ": " + what);
}

std::int32_t HeaderField(const NumberedLine& header, std::string_view field) {
  return base::IntegerOrThrow(base::FirstWord(field), base::kModelNumbers, Where(header.number));
}

float ValueLine(const NumberedLine& line) {
  // The first character ("*") is dropped; the rest is one number.
  return base::DecimalOrThrow(base::TrimBlanks(std::string_view(line.text).substr(1)),
                              base::kModelNumbers, Where(line.number));
}

// One element from a header line and the "*" lines that follow it.
Otr ReadElement(const NumberedLine& header, std::span<const NumberedLine> values) {
  const std::string_view text = header.text;
  if (text.starts_with('*')) {
    Refuse(header.number, "value line without an element header");
  }
  // Fields 1 to 3 lie between consecutive ":"; field 4 is everything after the fourth.
  std::array<std::string_view, 4> fields;
  std::size_t colon = text.find(':');
  for (std::size_t f = 0; f < fields.size(); ++f) {
    if (colon == std::string_view::npos) {
      Refuse(header.number, "the element header has no field " + std::to_string(f + 1));
    }
    const std::size_t next = f + 1 < fields.size() ? text.find(':', colon + 1) : text.npos;
    fields[f] = text.substr(colon + 1, next == text.npos ? text.npos : next - colon - 1);
    colon = next;
  }
  const std::int32_t number = HeaderField(header, fields[0]);
  const std::int32_t kind = HeaderField(header, fields[1]);
  const std::int32_t attribute = HeaderField(header, fields[2]);
  const std::int32_t spindle = HeaderField(header, fields[3]);
  if (kind != 0 && kind != 1 && kind != -1) {
    Refuse(header.number,
           base::QuotedNumberText(base::FirstWord(fields[1])) + " is not a valid element kind");
  }

  const std::size_t needed = kind == 0 ? 4 : 7;
  std::array<float, 7> v{};
  for (std::size_t i = 0; i < needed; ++i) {
    if (i >= values.size()) {
      Refuse(header.number, std::string(kind == 0 ? "the line" : "the arc") + " element has " +
                                std::to_string(values.size()) + " value lines, it needs " +
                                std::to_string(needed));
    }
    v[i] = ValueLine(values[i]);
  }

  Otr element;
  element.type = kind == 0 ? kLine : kArc;
  element.number = number;
  // The attribute field is 16 bits wide; the simulator only carries it.
  element.attribute = static_cast<std::int16_t>(attribute);
  element.start = {v[1], v[0], 0};
  element.end = {v[3], v[2], 0};
  if (kind != 0) {
    element.centre = {v[5], v[4], 0};
    element.radius = kind == -1 ? -std::fabs(v[6]) : v[6];
  }
  element.spindle = spindle != 0 ? 1 : 0;
  return element;
}

} // namespace

ModtModel::ModtModel(std::filesystem::path workFolder) : workFolder_(std::move(workFolder)) {}

ModtModel::~ModtModel() {
  RemoveCopyQuietly();
}

void ModtModel::RemoveCopyQuietly() {
  if (!copy_.empty()) {
    std::error_code ignored;
    std::filesystem::remove(copy_, ignored);
    copy_.clear();
  }
}

void ModtModel::SetFile(const std::string& path) {
  fileName_ = path;
  RemoveCopyQuietly();
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) {
    throw FileError("Cannot open file \"" + path + "\"");
  }
  try {
    copy_ = base::CreateUniqueFile(workFolder_, kModtTemporaryPrefix);
  } catch (const base::ExportError& e) {
    throw FileError(e.what());
  }
  // The copy is written like every file of the program: whole, or not at all.
  try {
    base::WriteFileAtomically(copy_, [&in, &path](std::ostream& out) {
      std::string line;
      while (ReadLine(in, line)) {
        out << line << "\r\n";
      }
      if (in.bad()) {
        throw FileError("Cannot read file \"" + path + "\"");
      }
    });
  } catch (const FileError&) {
    RemoveCopyQuietly();
    throw;
  } catch (const base::ExportError&) {
    const std::string name = copy_.string();
    RemoveCopyQuietly();
    throw FileError("Cannot write file \"" + name + "\"");
  }
}

Contour ModtModel::ReadProfile() {
  std::string text;
  {
    std::ifstream in;
    if (!copy_.empty()) {
      in.open(copy_, std::ios::binary);
    }
    if (!in.is_open()) {
      throw base::FatalExit("Can't open temporary file", 1);
    }
    std::ostringstream buffer;
    char chunk[4096];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
      buffer.write(chunk, in.gcount());
    }
    if (in.bad()) {
      throw base::FatalExit("Can't open temporary file", 1);
    }
    text = std::move(buffer).str();
  }

  Contour profile;
  try {
    std::istringstream lines(std::move(text));
    profile = ParseProfile(lines);
  } catch (...) {
    RemoveCopyQuietly();
    throw;
  }

  std::error_code error;
  std::filesystem::remove(copy_, error);
  if (error) {
    base::ShowMessage("WARNING! Can't delete temporary file.");
  } else {
    copy_.clear();
  }
  return profile;
}

Contour ModtModel::ParseProfile(std::istream& in) {
  // The lines between the "220" line and the "600" line (or the end), with their numbers.
  std::vector<NumberedLine> section;
  std::string line;
  std::size_t number = 0;
  bool inSection = false;
  while (ReadLine(in, line)) {
    ++number;
    if (!inSection) {
      inSection = line.starts_with("220");
      continue;
    }
    if (line.starts_with("600")) {
      break;
    }
    section.push_back({number, std::move(line)});
    line.clear();
  }

  Contour profile;
  for (std::size_t i = 0; i < section.size();) {
    std::size_t next = i + 1;
    while (next < section.size() && section[next].text.starts_with('*')) {
      ++next;
    }
    Otr element = ReadElement(section[i],
                              std::span<const NumberedLine>(section).subspan(i + 1, next - i - 1));
    // An element whose ends are the same point has no direction to cut along or to draw; the
    // chain stays closed without it.
    if (!SamePoint(element.start, element.end)) {
      profile.push_back(element);
    }
    i = next;
  }
  return profile;
}

} // namespace turnsim
