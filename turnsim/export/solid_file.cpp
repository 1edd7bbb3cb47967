// Revolved solids written into a folder through the whole-or-nothing file writer.
#include "turnsim/export/solid_file.h"

#include <sstream>
#include <string>
#include <vector>

#include "base/atomic_file.h"
#include "base/export_error.h"
#include "base/messages.h"
#include "turnsim/geometry/finishing.h"

namespace turnsim {

// The text is built in memory first, so a solid whose Write fails returns false and leaves the
// folder untouched. Only ExportError from the writer becomes the message and false; other
// exceptions pass through.
bool WriteSolidFile(const GXfile& solid, std::int32_t fileIndex,
                    const std::filesystem::path& folder) {
  std::ostringstream text;
  if (!solid.Write(text)) {
    return false;
  }
  const std::string content = std::move(text).str();
  try {
    base::WriteFileAtomically(
        folder / GXfile::FileName(solid.shape(), fileIndex), [&content](std::ostream& out) {
          out.write(content.data(), static_cast<std::streamsize>(content.size()));
        });
  } catch (const base::ExportError&) {
    base::ShowMessage("Can't open DirectX file.");
    return false;
  }
  return true;
}

// Follows the same steps as WritePartSolid, but the points are set on `part` and written to the
// solid's file instead of being handed to MakeSolid. The empty-profile check throws before any
// array is sized.
bool WritePartSolidFile(GXfile& part, const Contour& profile, std::int32_t lineApprox,
                        std::int32_t fileIndex, const std::filesystem::path& folder) {
  if (profile.empty()) {
    throw base::ExportError("The part profile is empty; there is no solid to write.");
  }
  const Contour lines = ApproximateArcs(profile, static_cast<float>(lineApprox));
  std::vector<double> x(lines.size() + 1);
  std::vector<double> z(lines.size() + 1);
  std::vector<std::uint8_t> marks(lines.size() + 1);
  const std::int32_t last = ContourToArrays(lines, x, z, marks);
  part.SetPoints(x, z, last, marks);
  return WriteSolidFile(part, fileIndex, folder);
}

} // namespace turnsim
