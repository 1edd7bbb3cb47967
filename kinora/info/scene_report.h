// The structure of a loaded scene as one JSON object: what kinora-info prints.
#pragma once

#include <optional>
#include <ostream>

#include "kinora/rm/frame.h"
#include "kinora/scene/scene_files.h"

namespace kinora::info {

// The frame that the viewer shows and saves after loading into `loadFrame`: its single child
// frame when it has exactly one, else the load frame itself.
const rm::Frame& SceneFrameOf(const rm::Frame& loadFrame);

// Writes the JSON object of a scene loaded into `loadFrame` (a frame without a parent):
//   load            {result, textures, light_pass, wrap_pass}: "ok", a result name, "error"
//                   for a code without a name, "not run"; "reason" when the reader refused the
//                   file
//   scene_frame     the scene frame's name
//   frames[]        depth first from the scene frame: name, parent (null at the top),
//                   transform (4 rows, row 4 the translation), position_in_parent,
//                   position_in_scene (in the load frame's coordinates), visuals (the builders'
//                   names, "" for unnamed), children
//   meshes[]        each builder once, in the order first met: name, defined_in, frames,
//                   vertices, faces, face_sizes (corners → faces), normals, texture_coords,
//                   vertex_colors, materials_count, materials[] (face_color, power, specular,
//                   emissive, texture), face_materials (faces per material), box (null when
//                   empty)
//   lights[]        name, frame, enable_frame, type, type_name, attenuation, color, penumbra,
//                   range
//   wraps[]         builder, ref_frame, type, type_name, origin, direction, up, origin_uv,
//                   scale_uv
//   skipped_records data objects that the .x reader skipped (templates it does not read) and
//                   references it could not resolve: record, name, reason
//   shared_builders builder name → the frames holding it, for builders in more than one frame
//   load_ms         the load time, when given
// Materials are told apart by value, in the order first met among the faces.
// One line for each texture that could not be loaded, with why, and one for each own record
// that a pass read but did not apply, with the reason ("kinora-info: QL_Light "POINT1" not
// applied: no frame "Camera1""). Such a record leaves nothing in the scene loaded here, which
// has no camera (the viewer's camera carries the name "Camera1" and takes the light): it is no
// part of the JSON, which describes the scene.
void WriteLoadNotes(std::ostream& out, const scene::SceneLoadReport& report);

void WriteSceneReport(std::ostream& out, const rm::Frame& loadFrame,
                      const scene::SceneLoadReport& report, std::optional<double> loadMs);

} // namespace kinora::info
