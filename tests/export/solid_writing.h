// Writing a solid from point arrays, as the exports do: the points set on the GXfile, then the
// file written by WriteSolidFile into the current directory.
#pragma once

#include <cstdint>
#include <span>

#include "turnsim/export/gx_file.h"
#include "turnsim/export/solid_file.h"

namespace turnsim::testing {

inline bool WriteSolid(GXfile& solid, std::span<const double> radii, std::span<const double> axial,
                       std::int32_t lastIndex, std::span<const std::uint8_t> flags,
                       std::int32_t fileIndex) {
  solid.SetPoints(radii, axial, lastIndex, flags);
  return WriteSolidFile(solid, fileIndex, {});
}

} // namespace turnsim::testing
