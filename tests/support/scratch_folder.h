// A fresh temporary folder for one test, removed with everything in it afterwards; a scope that
// makes a folder the working directory; whole-file reading and writing.
#pragma once

#include <filesystem>
#include <string>

namespace turnsim::testing {

class ScratchFolder {
public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // Writes `text` as the file `name` in the folder.
  void Write(const std::string& name, const std::string& text) const;

private:
  std::filesystem::path path_;
};

// Makes `folder` the working directory for the lifetime of the object.
class WorkingDirectory {
public:
  explicit WorkingDirectory(const std::filesystem::path& folder);
  ~WorkingDirectory();
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
  std::filesystem::path previous_;
};

// A scratch folder that is the working directory while it lives.
class ScratchWorkingFolder : public ScratchFolder {
public:
  ScratchWorkingFolder() : enter_(path()) {}

private:
  WorkingDirectory enter_;
};

std::string ReadWholeFile(const std::filesystem::path& path);
void WriteWholeFile(const std::filesystem::path& path, const std::string& text);

} // namespace turnsim::testing
