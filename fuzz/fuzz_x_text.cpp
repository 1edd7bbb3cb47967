// Fuzz target of kinora's .x text reader: the input is the file text. A refused file is an
// expected outcome; a loaded one must hold only faces whose indices fit their mesh (the same in
// the builder's compact store as in the face objects made from it), and must survive being
// written and read again.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "kinora/rm/x_file.h"

namespace {

using namespace kinora::rm;

void Check(const Frame& frame) {
  for (const auto& visual : frame.GetVisuals()) {
    const auto* builder = dynamic_cast<const MeshBuilder*>(visual.get());
    if (!builder) {
      __builtin_trap();
    }
    // The faces as the reader left them (the compact store), then as face objects: the same.
    const FaceList& faces = builder->faces;
    std::vector<std::vector<int>> corners, normals;
    for (std::size_t f = 0; f < faces.size(); ++f) {
      const auto v = faces.FaceVertices(f);
      const auto n = faces.FaceNormals(f);
      if (!n.empty() && n.size() != v.size()) {
        __builtin_trap();
      }
      corners.emplace_back(v.begin(), v.end());
      normals.emplace_back(n.begin(), n.end());
    }
    for (std::size_t f = 0; f < faces.size(); ++f) {
      if (faces[f]->vertices != corners[f] || faces[f]->normals != normals[f]) {
        __builtin_trap();
      }
    }
    for (const auto& face : builder->faces) {
      if (face->vertices.size() < 3) {
        __builtin_trap();
      }
      for (int i : face->vertices) {
        if (i < 0 || std::size_t(i) >= builder->vertices.size()) {
          __builtin_trap();
        }
      }
      for (int i : face->normals) {
        if (i < 0 || std::size_t(i) >= builder->normals.size()) {
          __builtin_trap();
        }
      }
    }
  }
  for (const auto& child : frame.GetChildren()) {
    if (child->GetParent() != &frame) {
      __builtin_trap();
    }
    Check(*child);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Ref<Frame> target = Create<Frame>();
  if (Failed(LoadXText(text, *target))) {
    if (!target->GetChildren().empty() || !target->GetVisuals().empty()) {
      __builtin_trap(); // a refused file leaves the frame as it was
    }
    return 0;
  }
  Check(*target);
  // What was read is written in a form the reader takes back.
  std::ostringstream out;
  WriteXHeader(out);
  std::vector<std::string> written;
  for (const auto& child : target->GetChildren()) {
    WriteFrame(out, *child, written);
  }
  Ref<Frame> again = Create<Frame>();
  if (Failed(LoadXText(out.str(), *again)) ||
      again->GetChildren().size() != target->GetChildren().size()) {
    __builtin_trap();
  }
  return 0;
}
