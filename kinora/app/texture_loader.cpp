// The texture loader handed to the scene, frame and mesh loaders.
#include "kinora/app/texture_loader.h"

#include <QCoreApplication>
#include <QDir>

#include "kinora/rm/texture_files.h"

namespace kinora::app {

rm::Result LoadBmpOrPpm(rm::RetainedMode& rm, const std::string& name,
                        rm::Ref<rm::Texture>& texture) {
  // Only the last part's extension changes, whichever separator the name's folders use.
  const std::size_t folder = name.find_last_of("/\\");
  const std::size_t dot = name.rfind('.');
  const std::string stem = dot != std::string::npos && (folder == std::string::npos || dot > folder)
                               ? name.substr(0, dot)
                               : name;
  rm::Result result = rm::D3DRMERR_FILENOTFOUND;
  for (const char* extension : {".BMP", ".PPM"}) {
    result = rm.LoadTexture(stem + extension, texture);
    if (!rm::Failed(result)) {
      break;
    }
  }
  return result;
}

void AddProgramTextureFolder() {
  const std::string folder =
      QDir(QCoreApplication::applicationDirPath()).filePath("Textures").toStdString();
  for (const std::string& known : rm::GetSearchFolders()) {
    if (known == folder) {
      return; // one entry is enough, however many windows start
    }
  }
  rm::AddSearchPath(folder);
}

} // namespace kinora::app
