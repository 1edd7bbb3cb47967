// Starting kinora as a separate process.
#include "turnsim/app/viewer_launcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace turnsim {

namespace {
const QString kViewerName = QStringLiteral("kinora");
} // namespace

// Example: for folder "/opt/ts" with an executable file "/opt/ts/kinora", that absolute path is
// returned; otherwise the bare "kinora", which QProcess looks up on the search path.
QString ViewerLauncher::ViewerProgram(const QString& folder) {
  const QFileInfo beside(QDir(folder), kViewerName);
  if (beside.isFile() && beside.isExecutable()) {
    return beside.absoluteFilePath();
  }
  return kViewerName;
}

bool ViewerLauncher::Start(const std::filesystem::path& folder) {
  // An empty folder means the current directory; a relative one is made absolute against it.
  const QString where = folder.empty()
                            ? QDir::currentPath()
                            : QDir(QString::fromStdString(folder.string())).absolutePath();
  // The program is looked for beside the running application, not in `where`, which only becomes
  // the viewer's working directory.
  return QProcess::startDetached(ViewerProgram(QCoreApplication::applicationDirPath()), {}, where);
}

} // namespace turnsim
