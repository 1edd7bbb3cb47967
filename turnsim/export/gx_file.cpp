// The revolved solid: turning the profile into rings of vertices and writing the .x text of the
// mesh, its materials and its scene.
#include "turnsim/export/gx_file.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "base/messages.h"
#include "turnsim/export/float_to_point.h"
#include "turnsim/geometry/primitives.h"

namespace turnsim {

namespace {

// Thrown by SetPoints through base::FatalExit when a profile has more than kMaxPoints points.
constexpr std::string_view kTooManyPoints =
    "I > MaxR Not enaught memory!\n Try to change aproximation settings.";
// Shown by Write for a shape outside kShapePart ... kShapeBackCone.
constexpr std::string_view kInvalidShape = "Invalid Shape number in class GXfile";

// Relies on the four shape constants running contiguously from kShapePart to kShapeBackCone.
bool ValidShape(std::int32_t shape) {
  return shape >= kShapePart && shape <= kShapeBackCone;
}

// The default also names any invalid shape. Write rejects such shapes before Text builds any text.
std::string_view MeshName(std::int32_t shape) {
  switch (shape) {
  case kShapePart:
    return "Cylinder";
  case kShapeSpindle:
    return "Spindle";
  case kShapeFrontCone:
    return "F_Cone";
  default:
    return "B_Cone";
  }
}

void AppendInt(std::string& text, std::int64_t value) {
  text += std::to_string(value);
}

// The scene of the part: a frame that scales the mesh, with four frames that carry the lights,
// then the viewer's own light records.
constexpr std::string_view kPartScene = "Frame The_Scene {\nFrameTransformMatrix {\n"
                                        "0.683013,0.00000,0.00000,0.00000,\n"
                                        "0.00000,0.683013,0.00000,0.00000,\n"
                                        "0.00000,0.00000,0.683013,0.00000,\n"
                                        "0.00000,0.00000,0.00000,1.00000;;\n}\n"
                                        "\n{Cylinder}\nFrame TOP {\nFrameTransformMatrix {\n"
                                        "1.00000,0.00000,0.00000,0.00000,\n"
                                        "0.00000,1.00000,0.00000,0.00000,\n"
                                        "0.00000,0.00000,1.00000,0.00000,\n"
                                        "0.00000,0.00000,12.0000,1.00000;;\n}\n}\n"
                                        "Frame Buttom {\nFrameTransformMatrix {\n"
                                        "1.00000,0.00000,0.00000,0.00000,\n"
                                        "0.00000,1.00000,0.00000,0.00000,\n"
                                        "0.00000,0.00000,1.00000,0.00000,\n"
                                        "0.00000,0.00000,-16.0000,1.00000;;\n}\n}\n"
                                        "Frame LEFT {\nFrameTransformMatrix {\n"
                                        "1.00000,0.00000,0.00000,0.00000,\n"
                                        "0.00000,1.00000,0.00000,0.00000,\n"
                                        "0.00000,0.00000,1.00000,0.00000, \n"
                                        "0.00000,8.00000,0.00000,1.00000;;\n}\n}\n"
                                        "Frame RIGHT {\nFrameTransformMatrix { \n"
                                        "1.00000,0.00000,0.00000,0.00000,\n"
                                        "0.00000,1.00000,0.00000,0.00000,\n"
                                        "0.00000,0.00000,1.00000,0.00000,\n"
                                        "12.0000,-1.00000,0.00000,1.00000;;\n}\n}\n}\n"
                                        "#Additional data for Daltrex:\nQL_Light PARALLELPOINT {\n"
                                        "  \"TOP\";\n \"\";\n 4;\n"
                                        " 1.00000; 0.00000; 0.00000;;\n"
                                        " 0.498039; 0.498039; 0.498039;;\n"
                                        " 0.500000; \n 256.000;\n}\n"
                                        " QL_Light PARALLELPOINT {\n"
                                        " \"Buttom\";\n \"\";\n 4;\n"
                                        " 1.00000; 0.00000; 0.00000;;\n"
                                        " 0.498039; 0.498039; 0.498039;;\n"
                                        " 0.500000; \n 256.000; \n }\n"
                                        "QL_Light PARALLELPOINT {\n"
                                        " \"LEFT\"; \n \"\";\n 4;\n"
                                        " 1.00000; 0.00000; 0.00000;;\n"
                                        " 0.498039; 0.498039; 0.498039;;\n"
                                        " 0.500000; \n 256.000; \n}\n"
                                        "QL_Light PARALLELPOINT {\n"
                                        " \"RIGHT\"; \n \"\"; \n 4;\n"
                                        " 1.00000; 0.00000; 0.00000;;\n"
                                        " 0.498039; 0.498039; 0.498039;;\n"
                                        " 0.500000; \n 256.000; \n }\n";

// The three materials of the part: unused white, the part's colour and the cut zone's colour.
constexpr std::string_view kPartMaterials =
    "Material {\n1.000000;1.000000;1.000000;1.000000;;    \n0.000000;\n"
    "   0.000000;0.000000;0.000000;;\n   0.000000;0.000000;0.000000;;\n  }\n"
    "Material {\n   0.501961;1.000000;1.000000;1.000000;;\n"
    "  3.000000;\n   1.000000;1.000000;1.000000;;\n   0.000000;0.000000;0.000000;;\n  }\n\n"
    "Material {\n   1.000000;0.000000;0.501961;1.000000;;\n   0.000000;\n"
    "   0.000000;0.000000;0.000000;;\n   0.000000;0.000000;0.000000;;\n  }\n }\n}\n\n";

} // namespace

// Only the step count is checked here; the shape is stored as given.
GXfile::GXfile(std::int32_t angularSteps, std::int32_t shape)
    : shape_(shape), angularSteps_(angularSteps) {
  if (angularSteps < 2) {
    throw std::invalid_argument("GXfile: a solid of revolution needs at least two angular steps");
  }
}

std::string GXfile::FloatToPoint(double v) {
  return turnsim::FloatToPoint(v);
}

// Only the part has two files, chosen by fileIndex; the other shapes ignore the index.
std::string GXfile::FileName(std::int32_t shape, std::int32_t fileIndex) {
  switch (shape) {
  case kShapePart:
    if (fileIndex == 0) {
      return std::string(kPartSolidFile);
    }
    if (fileIndex == 1) {
      return std::string(kSceneSolidFile);
    }
    throw std::invalid_argument("GXfile: the part's file index is 0 or 1");
  case kShapeSpindle:
    return std::string(kSpindleSolidFile);
  case kShapeFrontCone:
    return std::string(kFrontConeSolidFile);
  case kShapeBackCone:
    return std::string(kBackConeSolidFile);
  default:
    return {};
  }
}

// Every check runs before any member is assigned, so a rejected call leaves the previous points
// and tables in place. The count check comes first, so an oversized lastIndex exits even when the
// arrays are also short.
void GXfile::SetPoints(std::span<const double> radii, std::span<const double> axial,
                       std::int32_t lastIndex, std::span<const std::uint8_t> flags) {
  // lastIndex 199 gives 200 points and passes; 200 fails.
  if (lastIndex > kMaxPoints - 1) {
    throw base::FatalExit(std::string(kTooManyPoints), 0);
  }
  if (lastIndex < 1) {
    throw std::invalid_argument("GXfile: a profile needs at least two points");
  }
  const auto m = static_cast<std::size_t>(lastIndex) + 1;
  if (radii.size() < m || axial.size() < m || flags.size() < m) {
    throw std::invalid_argument("GXfile: the point arrays are shorter than the last index");
  }
  for (std::size_t j = 0; j < m; ++j) {
    if (!std::isfinite(radii[j]) || !std::isfinite(axial[j])) {
      throw std::invalid_argument("GXfile: a profile point is not a finite number");
    }
  }

  radii_.assign(radii.begin(), radii.begin() + m);
  axial_.assign(axial.begin(), axial.begin() + m);
  flags_.assign(flags.begin(), flags.begin() + m);
  pointCount_ = static_cast<std::int32_t>(m);
  // First and last point are compared on both coordinates; closed_ decides the cap and how the
  // face and material lists end.
  closed_ = EqualH(radii_.front(), radii_.back()) && EqualH(axial_.front(), axial_.back());

  const auto n = static_cast<std::size_t>(angularSteps_);
  angles_.assign(n, 0.0);
  for (std::size_t i = 1; i < n; ++i) {
    // Each ring is 360/n degrees past the previous one. For n = 40 the rings sit at 0, 9, ... 351
    // degrees, with no ring at 360, because AppendFaces joins the last ring back to the first.
    angles_[i] = angles_[i - 1] + 360.0 / angularSteps_;
  }
  // Each ring holds the profile's radii turned by its angle; the axial coordinate does not depend
  // on the ring and stays in axial_.
  xTable_.assign(n * m, 0.0);
  yTable_.assign(n * m, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    const double theta = angles_[i] * std::numbers::pi / 180;
    for (std::size_t j = 0; j < m; ++j) {
      xTable_[i * m + j] = radii_[j] * std::cos(theta);
      yTable_[i * m + j] = radii_[j] * std::sin(theta);
    }
  }
}

// With m = 3 points and n = 4 steps this gives 2·4 + 1 = 9 faces, or 8 when closed.
std::int32_t GXfile::FaceCount() const {
  // Side faces between neighbouring rings, and the end cap unless the profile goes round.
  return (pointCount_ - 1) * angularSteps_ + (closed_ ? 0 : 1);
}

// The whole text is built before the stream is touched, so an exception from Text writes nothing.
bool GXfile::Write(std::ostream& out) const {
  if (!ValidShape(shape_)) {
    base::ShowMessage(kInvalidShape);
    return false;
  }
  const std::string text = Text();
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return true;
}

std::string GXfile::Text() const {
  // pointCount_ reaches 2 or more only through a successful SetPoints, so this catches a file
  // written before its points are set.
  if (pointCount_ < 2) {
    throw std::logic_error("GXfile: the points are written before they were set");
  }
  std::string text;
  // The reservation is an estimate only, about 64 characters per vertex plus room for the fixed
  // sections.
  text.reserve(static_cast<std::size_t>(angularSteps_) * pointCount_ * 64 + 4096);
  text += "xof 0302txt 0064 \n\n\nHeader {1; 0; 1;}\nMesh ";
  text += MeshName(shape_);
  text += " {\n";
  AppendVertices(text);
  AppendFaces(text);

  // The part gets per-face materials and the lit scene. The spindle and cones get one material and
  // a plain identity frame.
  if (shape_ == kShapePart) {
    AppendPartMaterials(text);
    text += kPartScene;
    return text;
  }

  text += "MeshMaterialList {\n1;\n1;\n 0;;\n\n";
  text += shape_ == kShapeSpindle ? "Material {\n 0.835294;0.823529;0.827451;1.000000;;\n"
                                  : "Material {\n 1.000000;0.882353;0.768628;1.000000;;\n";
  text += "3.000000;\n 0.000000;0.000000;0.000000;;\n 0.000000;0.000000;0.000000;;\n"
          "   }\n }\n}\n";
  text += "Frame The_Scene {\n  FrameTransformMatrix {\n"
          " 1.00000,0.00000,0.00000,0.00000,\n"
          " 0.00000,1.00000,0.00000,0.00000,\n"
          " 0.00000,0.00000,1.00000,0.00000,\n"
          " 0.00000,0.00000,0.00000,1.00000;;\n  } \n";
  text += "\n{";
  text += MeshName(shape_);
  text += "}\n";
  text += "}\n#Additional data for Daltrex:\n";
  return text;
}

void GXfile::AppendVertices(std::string& text) const {
  const std::int32_t n = angularSteps_;
  const std::int32_t m = pointCount_;
  // The vertex count is n·m, multiplied in 64 bits.
  AppendInt(text, static_cast<std::int64_t>(n) * m);
  text += ";\n";
  for (std::int32_t i = 0; i < n; ++i) {
    for (std::int32_t j = 0; j < m; ++j) {
      // Vertices go ring after ring. Each is the ring's x and y with the profile's axial value as
      // the third coordinate, so the lathe axis is the file's third axis.
      const std::size_t at = static_cast<std::size_t>(i) * m + j;
      text += turnsim::FloatToPoint(xTable_[at]);
      text += ',';
      text += turnsim::FloatToPoint(yTable_[at]);
      text += ',';
      text += turnsim::FloatToPoint(axial_[j]);
      const bool last = i == n - 1 && j == m - 1;
      // Only the very last vertex closes the list with ";;".
      text += last ? ";;\n\n" : ";,\n";
    }
  }
}

void GXfile::AppendFaces(std::string& text) const {
  const std::int32_t n = angularSteps_;
  const std::int32_t m = pointCount_;
  text += "\n\n";
  AppendInt(text, FaceCount());
  text += ";\n";

  // A closed profile has no cap, so its last side face ends the list.
  auto quad = [&text](std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d,
                      bool endsList) {
    text += "4;";
    AppendInt(text, a);
    text += ',';
    AppendInt(text, b);
    text += ',';
    AppendInt(text, c);
    text += ',';
    AppendInt(text, d);
    text += endsList ? ";;\n\n" : ";,\n";
  };
  // Ring i + 1 to ring i.
  for (std::int32_t i = 0; i + 1 < n; ++i) {
    for (std::int32_t j = 0; j + 1 < m; ++j) {
      const std::int64_t k = static_cast<std::int64_t>(i) * m + j;
      // Ring i + 1 at j and j + 1, then ring i at j + 1 and j. With m = 3, i = 0 and j = 0 this
      // gives 3, 4, 1, 0.
      quad(k + m, k + m + 1, k + 1, k, false);
    }
  }
  // The band that closes the turn: ring 1 to ring n.
  for (std::int32_t j = 0; j + 1 < m; ++j) {
    const std::int64_t k = static_cast<std::int64_t>(n - 1) * m + j;
    // Ring 0's points are joined to ring n - 1's points. With n = 4, m = 3 and j = 0 this gives 0,
    // 1, 10, 9. For an open profile the cap still follows, so this band never ends the list.
    quad(j, j + 1, k + 1, k, closed_ && j + 2 == m);
  }
  if (closed_) {
    return;
  }
  // The end cap: one polygon over the last point of every ring.
  AppendInt(text, n);
  text += ';';
  for (std::int32_t i = 0; i < n; ++i) {
    if (i > 0) {
      text += ',';
    }
    // Index (i + 1)·m - 1 is the last point of ring i. With m = 3 and n = 4 the cap is 2, 5, 8,
    // 11.
    AppendInt(text, static_cast<std::int64_t>(i + 1) * m - 1);
  }
  text += ";;\n\n";
}

void GXfile::AppendPartMaterials(std::string& text) const {
  const std::int32_t n = angularSteps_;
  const std::int32_t m = pointCount_;
  text += " MeshMaterialList {\n  3;\n ";
  AppendInt(text, FaceCount());
  text += ";\n";
  for (std::int32_t i = 0; i < n; ++i) {
    for (std::int32_t j = 0; j + 1 < m; ++j) {
      // A face's material depends only on its starting point j. Each band of m - 1 faces therefore
      // gets the same list, which matches the face order of AppendFaces even though the closing
      // band comes last there. Material 0 is never chosen.
      text += flags_[j] != 0 ? '2' : '1';
      // Without a cap the last side face ends the list.
      text += closed_ && i == n - 1 && j + 2 == m ? ';' : ',';
    }
    text += '\n';
  }
  // For an open profile, the cap's own entry ends the material list.
  text += closed_ ? "\n\n" : "1;\n\n\n"; // the cap has material 1
  text += kPartMaterials;
}

} // namespace turnsim
