// The one way a revolved solid reaches its file: the solid's text (GXfile::Write) goes to its own
// file name in the given folder through the whole-or-nothing writer.
#pragma once

#include <cstdint>
#include <filesystem>

#include "turnsim/export/gx_file.h"
#include "turnsim/geometry/contour.h"

namespace turnsim {

// Writes `solid`, whose points were set, into `folder` (the working folder; the current
// directory when empty) under
// GXfile::FileName(shape, fileIndex). Returns true when the file was written. An invalid shape
// shows its message and writes nothing; a file that cannot be written shows
// "Can't open DirectX file." and leaves the old file as it was.
bool WriteSolidFile(const GXfile& solid, std::int32_t fileIndex,
                    const std::filesystem::path& folder);

// The part's solid: the arcs of a copy of `profile` replaced by lines (about `lineApprox` per
// radian), turned into points (the start of every element, then the end of the last, that end
// just off the axis and carrying the element's cut-zone mark), set on `part` and written into
// `folder` as the file of `fileIndex` (0 "aprox.x", 1 "aprox1.x"). Throws ExportError for an
// empty profile and FatalExit when the lines have more than GXfile::kMaxPoints points.
bool WritePartSolidFile(GXfile& part, const Contour& profile, std::int32_t lineApprox,
                        std::int32_t fileIndex, const std::filesystem::path& folder);

} // namespace turnsim
