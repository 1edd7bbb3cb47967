// kinora's scene and frame files: the frame hierarchy as .x text with the meshes copied from the
// mesh writer, the lights and wraps in the own records QL_Light and QL_Wrap after it, and the
// loader that reads the standard content and then the own records.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kinora/rm/frame.h"
#include "kinora/rm/material.h"
#include "kinora/rm/result.h"
#include "kinora/rm/x_file.h"
#include "kinora/scene/own_records.h"

namespace kinora::scene {

// The file formats of a save (D3DRMXOFFORMAT); the writers here write text only.
inline constexpr int D3DRMXOF_BINARY = 0;
inline constexpr int D3DRMXOF_COMPRESSED = 1;
inline constexpr int D3DRMXOF_TEXT = 2;

// The save option bits are rm's kXSave...: 1 normals, 2 texture coordinates, 4 materials,
// 8 texture names (these four go to the mesh writer) and 16 templates.

// The name of the viewer's camera frame. Scene files tie a head light to it (turnsim's scenes
// hang their light POINT1 there), so that the light goes where the camera goes.
inline constexpr const char* kCameraFrameName = "Camera1";

// The text of a scene file: "xof 0302txt 0064", with kXSaveTemplates the standard and the own
// templates, "Header {1; 0; 1;}", every named mesh builder of the hierarchy once in full, the
// frame hierarchy from `frame` down (named builders as references, unnamed ones in full, lights
// left out), the line "#Additional data for Daltrex:" and the QL_Light records, then the QL_Wrap
// records, of the whole hierarchy. Builders without faces are left out; a light of an unnamed
// frame, and a wrap of an unnamed builder, is not written. Names are written as WrittenName
// makes them; a builder whose name another builder of the file already has is written in full
// under that name with "_2" (or the next free number) after it.
// `outside` names frames outside the hierarchy whose lights are written after the hierarchy's
// (the viewer's camera with its head light), so that a save keeps what a load tied to them.
std::string SceneText(const rm::Frame& frame, unsigned options,
                      const std::vector<const rm::Frame*>& outside = {});

// The same without the own templates and without the additional data.
std::string FrameText(const rm::Frame& frame, unsigned options);

// Writes SceneText into `file` whole or not at all: a failed save leaves the file that was
// there. D3DRMERR_BADVALUE without a frame or a file name, D3DRMERR_BADFILE when the file
// cannot be written.
rm::Result SaveSceneFile(const rm::Frame* frame, const std::string& file, unsigned options,
                         const std::vector<const rm::Frame*>& outside = {});

// Writes FrameText the same way. Only D3DRMXOF_TEXT is written; any other format gives
// D3DRMERR_NOTDONEYET and writes nothing.
rm::Result SaveFrameFile(const rm::Frame* frame, const std::string& file, int format,
                         unsigned options);

// Gives the loader the texture of a file name met in the file; null keeps the name alone.
using TextureCallback = std::function<rm::Ref<rm::Texture>(const std::string& fileName)>;

// What a load did, step by step.
struct SceneLoadReport {
  // The standard content; D3DRMERR_BADVALUE, D3DRMERR_FILENOTFOUND or the reader's refusal.
  rm::Result load = rm::D3DRM_OK;
  // The textures the content names, loaded without a callback: the first failure, or nothing
  // when the step did not run (with a callback it is D3DRM_OK: the callback answers for them).
  std::optional<rm::Result> textures;
  // Why each texture that could not be loaded was not.
  std::vector<std::string> textureFailures;
  // The passes; nothing when a pass did not run.
  std::optional<rm::Result> lightPass, wrapPass;
  // The reader's account: skipped data objects, unresolved references, why a file was refused.
  rm::XLoadReport reader;
  // Own records read but not applied.
  std::vector<SkippedRecord> skippedRecords;
};

// Loads the file's standard content into `frame` (its top-level frames become children, its
// unreferenced top-level meshes visuals) with the textures its materials name, then runs the
// light pass over the whole text and, when that ended without error, the wrap pass. Without a
// texture callback each texture file is looked for as named, through the search path, and then
// in the scene file's folder. Returns the last result: 0, D3DRMERR_BADVALUE without a frame or
// a file name, D3DRMERR_FILENOTFOUND, or D3DRMERR_BADFILE for a file the reader refuses
// (nothing is added then) or a broken own record (what was loaded before it stays). When all
// that succeeded but a texture could not be loaded, the scene is loaded whole, that texture
// keeps its name without an image, and its failure is the result (D3DRMERR_FILENOTFOUND for a
// missing file, D3DRMERR_BADFILE for one that is not a readable .bmp or .ppm), so that the
// caller tells the user.
rm::Result LoadSceneFile(rm::Frame* frame, const std::string& file,
                         const TextureCallback& textures = nullptr,
                         SceneLoadReport* report = nullptr);

// The same for a text already in memory; textures are looked for as named and through the
// search path.
rm::Result LoadSceneText(rm::Frame* frame, std::string_view text,
                         const TextureCallback& textures = nullptr,
                         SceneLoadReport* report = nullptr);

} // namespace kinora::scene
