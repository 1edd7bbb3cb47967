// What kinora's window tests share: a temporary working directory for one test, and writing a
// file's text.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <string>

inline void WriteFile(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

inline std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The working directory of one test: a fresh temporary folder, left again at the end.
class Work {
public:
  Work() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir_.path().toStdString());
  }
  ~Work() { std::filesystem::current_path(previous_); }
  std::filesystem::path operator/(const std::string& name) const {
    return std::filesystem::path(dir_.path().toStdString()) / name;
  }
  QString Path(const std::string& name) const {
    return QString::fromStdString((*this / name).string());
  }

private:
  QTemporaryDir dir_;
  std::filesystem::path previous_;
};
