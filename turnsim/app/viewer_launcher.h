// Starts the 3D viewer kinora: beside the running program first, then on the search path,
// detached, in the working folder, without waiting.
#pragma once

#include <filesystem>

#include <QString>

namespace turnsim {

class ViewerLauncher {
public:
  virtual ~ViewerLauncher() = default;
  // Starts the viewer in `folder` (the current directory when empty). Returns whether it was
  // started; the caller does not report a failure.
  virtual bool Start(const std::filesystem::path& folder);

  // The program to run: `folder`/kinora when it exists, else the bare name for the search path.
  static QString ViewerProgram(const QString& folder);
};

} // namespace turnsim
