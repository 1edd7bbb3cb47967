// Reading and writing colors.cfg, and copying the factory colours of colors.~fg over it.
#include "turnsim/view/colors_config.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/atomic_file.h"
#include "base/export_error.h"
#include "base/number_reading.h"
#include "turnsim/input/file_error.h"

namespace turnsim {

namespace fs = std::filesystem;

// These are pointers into this object, in the same order as ValuesInFileOrder and the file lines.
std::array<std::int32_t*, 7> ViewColors::InFileOrder() {
  return {&SpindleColor, &KulachokColor, &ConeColor,      &PartColor,
          &CutColor,     &HolderColor,   &BackGroundColor};
}

std::array<std::int32_t, 7> ViewColors::ValuesInFileOrder() const {
  return {SpindleColor, KulachokColor, ConeColor,      PartColor,
          CutColor,     HolderColor,   BackGroundColor};
}

namespace {

fs::path InFolder(const fs::path& folder, const char* name) {
  return folder.empty() ? fs::path(name) : folder / name;
}

} // namespace

// A file of "1 2 x 4" assigns SpindleColor and KulachokColor, returns 2, and leaves the other five
// as they were.
int ReadColors(std::istream& in, ViewColors& colors) {
  int assigned = 0;
  std::string word;
  for (std::int32_t* color : colors.InFileOrder()) {
    if (!(in >> word)) {
      break;
    }
    const std::optional<std::int32_t> read = base::ReadInteger(word, base::kColourNumbers);
    if (!read) {
      break;
    }
    *color = *read;
    ++assigned;
  }
  return assigned;
}

void WriteColors(std::ostream& out, const ViewColors& colors) {
  for (const std::int32_t color : colors.ValuesInFileOrder()) {
    out << color << '\n';
  }
}

bool LoadColors(const fs::path& folder, ViewColors& colors, base::Messages& messages) {
  const fs::path path = InFolder(folder, kColorsFile);
  std::error_code ignored;
  std::ifstream in(path);
  // An ifstream may open a directory on some systems, so a directory is refused separately.
  if (!in.is_open() || fs::is_directory(path, ignored)) {
    messages.Show("Can't open configuration file!");
    return false;
  }
  // The count is not checked: a short or partly unreadable file still returns true with the
  // colours read so far.
  ReadColors(in, colors);
  return true;
}

bool SaveColors(const fs::path& folder, const ViewColors& colors, base::Messages& messages) {
  try {
    base::WriteFileAtomically(InFolder(folder, kColorsFile),
                              [&colors](std::ostream& out) { WriteColors(out, colors); });
  } catch (const base::ExportError&) {
    messages.Show("Can't update configuration file!");
    return false;
  }
  return true;
}

void CopyDefaultColors(const fs::path& folder) {
  const fs::path source = InFolder(folder, kDefaultColorsFile);
  const fs::path target = InFolder(folder, kColorsFile);
  // errno is cleared so that the value taken after the open belongs to that open; if the open left
  // it at 0, the message uses ENOENT.
  errno = 0;
  std::ifstream in(source);
  const int openError = errno;
  std::error_code ignored;
  if (fs::is_directory(source, ignored)) {
    throw FileError("Cannot open file \"" + source.string() + "\". Is a directory.");
  }
  if (!in.is_open()) {
    throw FileError("Cannot open file \"" + source.string() + "\". " +
                    std::strerror(openError != 0 ? openError : ENOENT) + ".");
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    // A trailing CR is dropped, so CRLF lines are written back with bare line feeds.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    lines.push_back(line);
  }
  // End of file ends the loop normally; only bad() marks a read error.
  if (in.bad()) {
    throw FileError("Cannot read file \"" + source.string() + "\".");
  }
  try {
    base::WriteFileAtomically(target, [&lines](std::ostream& out) {
      for (const std::string& line : lines) {
        out << line << '\n';
      }
    });
  } catch (const base::ExportError& error) {
    // A write failure is reported as FileError naming colors.cfg, with the ExportError text
    // appended.
    throw FileError("Cannot create file \"" + target.string() + "\". " + error.what());
  }
}

} // namespace turnsim
