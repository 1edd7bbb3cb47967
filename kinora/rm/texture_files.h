// Finding and loading texture files. Texture names come from .x files written on a system whose
// file names ignore letter case and use "\" between folders, so a name is looked up leniently:
// "\" counts as "/", and a part of the name that does not match a folder entry exactly matches
// the one entry that differs from it only in letter case.
//
// The search path is one list for the whole process, as every retained-mode object shares it:
// a name is tried as given (relative to the working directory) first, then inside each folder of
// the search path in order.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kinora/rm/frame.h"
#include "kinora/rm/mesh_builder.h"
#include "kinora/rm/result.h"
#include "kinora/rm/texture.h"

namespace kinora::rm {

// Folders in a search path text are separated by this character, as in PATH.
inline constexpr char kSearchPathSeparator = ':';

// Replaces the search path by the folders of `path`; empty parts are dropped.
void SetSearchPath(const std::string& path);
// Appends the folders of `path` to the search path.
void AddSearchPath(const std::string& path);
// The search path as one text, its folders joined by the separator.
std::string GetSearchPath();
std::vector<std::string> GetSearchFolders();

// The existing regular file that `name` stands for inside `folder` (an empty folder: the working
// directory, or `name` itself when it is absolute), matching each part of the name exactly or,
// failing that, ignoring letter case. Nothing when there is none.
std::optional<std::filesystem::path> FindFileIn(const std::filesystem::path& folder,
                                                const std::string& name);
// The file `name` stands for, as given first and then through the search path.
std::optional<std::filesystem::path> FindTextureFile(const std::string& name);

// Loads the texture file found for `name`: D3DRMERR_FILENOTFOUND when there is none,
// D3DRMERR_BADFILE when it is not a readable .bmp or .ppm (then `why` says why). The texture
// is named `name`, as asked.
Result LoadTextureFile(const std::string& name, Ref<Texture>& texture, std::string* why = nullptr);
// The same for the file at `path`, found by the caller; the texture is named `name`.
Result LoadTextureFileAt(const std::filesystem::path& path, const std::string& name,
                         Ref<Texture>& texture, std::string* why = nullptr);

// Loads the image of a texture named in a file. Its result is handed back to the caller of
// LoadTextures; a failure leaves that texture without an image.
using TextureCallback = std::function<Result(const std::string& name, Ref<Texture>& texture)>;

// Gives every face texture of the builder (or of every builder in the frame's subtree) that has
// no image yet the texture the callback loads for its file name; faces that shared a texture
// share the loaded one. Without a callback the files are looked up with LoadTextureFile. Returns
// the first failure of a load (the other textures are still loaded), or D3DRM_OK.
Result LoadTextures(MeshBuilder& builder, const TextureCallback& callback = {});
Result LoadTextures(Frame& frame, const TextureCallback& callback = {});

} // namespace kinora::rm
