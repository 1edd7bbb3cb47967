// How kinora loads the textures that files name: the name's extension is replaced by ".BMP",
// then by ".PPM", and the file is looked up through the search path in any letter case. The
// program's own "Textures" folder is on that path.
#pragma once

#include <string>

#include "kinora/rm/retained_mode.h"

namespace kinora::app {

// The texture for `name`: the first of NAME.BMP and NAME.PPM that loads; the result of the
// last try.
rm::Result LoadBmpOrPpm(rm::RetainedMode& rm, const std::string& name,
                        rm::Ref<rm::Texture>& texture);

// Adds the folder "Textures" beside the running program to the search path.
void AddProgramTextureFolder();

} // namespace kinora::app
