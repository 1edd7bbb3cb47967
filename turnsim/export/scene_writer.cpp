// The scene file's pieces as exact text: numbers in six-decimal fixed notation, meshes with the
// materials of their kind, the border block, solid copies, the view frame and the lights.
#include "turnsim/export/scene_writer.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "base/messages.h"
#include "turnsim/geometry/matrix.h"

namespace turnsim {

namespace {

// Uses unformatted write, so the stream's locale, width and fill settings never change the text.
void Put(std::ostream& out, std::string_view text) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Integers through to_string: a stream's locale could group the digits.
void PutInt(std::ostream& out, long long value) {
  Put(out, std::to_string(value));
}

// Holds the three fixed texts that make up one mesh kind's block and its reference in the frame.
struct KindTexts {
  std::string_view mesh;      // the block's opening
  std::string_view reference; // the reference inside the frame
  std::string_view material;  // the material and the closing braces
};

// Each material text also carries the closing braces of the material, of MeshMaterialList and of
// the mesh block, three in all. WriteMesh therefore writes nothing after it.
constexpr std::string_view kInsertMaterial = "Material {\n 1.000000;1.000000;0.000000;1.000000;;\n"
                                             "0.000000;\n"
                                             "0.000000;0.000000;0.000000;;\n"
                                             "0.000000;0.000000;0.000000;;\n"
                                             "}\n }\n   }\n";
constexpr std::string_view kHolderMaterial = "Material {\n 0.000000;0.000000;0.000000;1.000000;;\n"
                                             "0.000000;\n 0.000000;0.000000;0.000000;;\n"
                                             " 0.000000;0.000000;0.000000;;\n"
                                             "  }\n }\n}\n";
constexpr std::string_view kJawMaterial = "Material {\n 0.835294;0.823529;0.827451;1.000000;;\n"
                                          "3.000000;\n 0.000000;0.000000;0.000000;;\n"
                                          " 0.000000;0.000000;0.000000;;\n"
                                          "   }\n }\n}\n";

// Row k of the table serves kind kMeshInsert + k, because the index is the kind minus kMeshInsert.
// A kind outside kMeshInsert..kMeshJaw3 throws before the table is indexed.
const KindTexts& TextsOf(const XMASH& mesh) {
  static const KindTexts kTexts[] = {
      {"Mesh Cut", "\n{Cut}\n", kInsertMaterial},
      {"Mesh Dev", "\n{Dev}\n", kHolderMaterial},
      {"Mesh Kulachok1", "\n{Kulachok1}\n", kJawMaterial},
      {"Mesh Kulachok2", "\n{Kulachok2}\n", kJawMaterial},
      {"Mesh Kulachok3", "\n{Kulachok3}\n", kJawMaterial},
  };
  if (mesh.kind < kMeshInsert || mesh.kind > kMeshJaw3) {
    throw std::invalid_argument("scene mesh of unknown kind " + std::to_string(mesh.kind));
  }
  return kTexts[mesh.kind - kMeshInsert];
}

// The frames that carry the four lights, each with its translation row, and the records of the
// lights. The last frame also closes the frame "aprox".
constexpr std::string_view kLights = "  Frame TOP {\n"
                                     "FrameTransformMatrix {\n"
                                     "1.00000,0.00000,0.00000,0.00000,\n"
                                     "0.00000,1.00000,0.00000,0.00000,\n"
                                     "0.00000,0.00000,1.00000,0.00000,\n"
                                     "0.00000,0.00000,12.0000,1.00000;;\n"
                                     "}\n"
                                     "}\n"
                                     "Frame Buttom {\n"
                                     "FrameTransformMatrix {\n"
                                     "1.00000,0.00000,0.00000,0.00000,\n"
                                     "0.00000,1.00000,0.00000,0.00000,\n"
                                     "0.00000,0.00000,1.00000,0.00000,\n"
                                     "0.00000,0.00000,-16.0000,1.00000;;\n"
                                     "}\n"
                                     "}\n"
                                     "Frame LEFT {\n"
                                     "FrameTransformMatrix {\n"
                                     "1.00000,0.00000,0.00000,0.00000,\n"
                                     "0.00000,1.00000,0.00000,0.00000,\n"
                                     "0.00000,0.00000,1.00000,0.00000,\n"
                                     "0.00000,8.00000,0.00000,1.00000;;\n"
                                     "}\n"
                                     "}\n"
                                     "Frame RIGHT {\n"
                                     "FrameTransformMatrix {\n"
                                     "1.00000,0.00000,0.00000,0.00000,\n"
                                     "0.00000,1.00000,0.00000,0.00000,\n"
                                     "0.00000,0.00000,1.00000,0.00000,\n"
                                     "12.0000,-1.00000,0.00000,1.00000;;\n"
                                     "}\n"
                                     "}\n"
                                     "}\n"
                                     "#Additional data for Daltrex:\n"
                                     "QL_Light POINT1 {\n"
                                     " \"Camera1\";\n"
                                     " \"\";\n"
                                     " 1;\n"
                                     " 1.00000; 0.00000; 0.00000;;\n"
                                     " 0.501961; 0.501961; 0.501961;;\n"
                                     " 0.500000;\n"
                                     " 256.000;\n"
                                     "}\n"
                                     "QL_Light PARALLELPOINT {\n"
                                     "   \"TOP\";\n"
                                     " \"\" ;\n"
                                     " 4;\n"
                                     " 1.00000; 0.00000; 0.00000;;\n"
                                     " 0.498039; 0.498039; 0.498039;;\n"
                                     " 0.500000;\n"
                                     " 256.000;\n"
                                     "}\n"
                                     " QL_Light PARALLELPOINT {\n"
                                     " \"Buttom\";\n"
                                     " \"\";\n"
                                     " 4;\n"
                                     " 1.00000; 0.00000; 0.00000;;\n"
                                     " 0.498039; 0.498039; 0.498039;;\n"
                                     " 0.500000;\n"
                                     " 256.000;\n"
                                     " }\n"
                                     "QL_Light PARALLELPOINT {\n"
                                     " \"LEFT\";\n"
                                     " \"\";\n"
                                     " 4;\n"
                                     " 1.00000; 0.00000; 0.00000;;\n"
                                     " 0.498039; 0.498039; 0.498039;;\n"
                                     " 0.500000;\n"
                                     " 256.000;\n"
                                     "}\n"
                                     "QL_Light PARALLELPOINT {\n"
                                     " \"RIGHT\";\n"
                                     " \"\";\n"
                                     " 4;\n"
                                     " 1.00000; 0.00000; 0.00000;;\n"
                                     " 0.498039; 0.498039; 0.498039;;\n"
                                     " 0.500000;\n"
                                     " 256.000;\n"
                                     " }\n";

} // namespace

// Uses fixed notation with six decimals, for example 1.5f gives "1.500000" and -0.25f gives
// "-0.250000".
std::string SceneNumber(float v) {
  // A zero is written without a sign, also where it came out of a negation (-0.0).
  if (v == 0.0f) {
    // The comparison is also true for -0.0f, so the assignment stores +0.0 and to_chars prints
    // "0.000000" instead of "-0.000000".
    v = 0.0f;
  }
  // Fixed notation of a float needs at most 39 integer digits, the point and six decimals.
  char buffer[64];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 6);
  if (ec != std::errc()) {
    throw std::logic_error("SceneNumber: the number does not fit its buffer");
  }
  // to_chars writes no terminator, so the string is built from the range [buffer, end).
  return std::string(buffer, end);
}

// This is the DirectX .x text signature and header. It must precede every mesh and every copied
// solid.
void OpenScene(std::ostream& out) {
  Put(out, "xof 0302txt 0064\nHeader {1; 0; 1;}\n");
}

// The kind is checked before the emptiness test, so an unknown kind throws even for an empty mesh.
// Nothing is written until both checks pass.
void WriteMesh(std::ostream& out, const XMASH& mesh) {
  const KindTexts& texts = TextsOf(mesh);
  if (mesh.vertices.empty() || (mesh.quads.empty() && mesh.polygons.empty())) {
    throw std::invalid_argument("scene mesh without vertices or faces");
  }
  Put(out, texts.mesh);
  Put(out, " {\n");
  PutInt(out, static_cast<long long>(mesh.vertices.size()));
  Put(out, ";\n");
  // Every vertex but the last ends with ";,", and the last ends the list with ";;". For example,
  // (1,0,0) then (0,1,0) gives "1.000000; 0.000000; 0.000000;,", then "0.000000; 1.000000;
  // 0.000000;;".
  for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
    const MeshVertex& v = mesh.vertices[i];
    Put(out, SceneNumber(v.x));
    Put(out, "; ");
    Put(out, SceneNumber(v.y));
    Put(out, "; ");
    Put(out, SceneNumber(v.z));
    Put(out, i + 1 == mesh.vertices.size() ? ";;\n" : ";,\n");
  }
  Put(out, "\n\n");
  // Quads and polygons form one face list under a single count: all quads first, then all
  // polygons.
  PutInt(out, static_cast<long long>(mesh.quads.size() + mesh.polygons.size()));
  Put(out, ";\n");
  for (std::size_t i = 0; i < mesh.quads.size(); ++i) {
    const MeshQuad& q = mesh.quads[i];
    Put(out, "4;");
    PutInt(out, q.a);
    Put(out, ",");
    PutInt(out, q.b);
    Put(out, ",");
    PutInt(out, q.c);
    Put(out, ",");
    PutInt(out, q.d);
    // The ";;" terminator goes on the last quad only when no polygon follows. Otherwise the
    // polygons continue the same list.
    const bool endsList = i + 1 == mesh.quads.size() && mesh.polygons.empty();
    Put(out, endsList ? ";;\n" : ";,\n");
  }
  for (std::size_t i = 0; i < mesh.polygons.size(); ++i) {
    const MeshPolygon& p = mesh.polygons[i];
    // Each polygon writes its index count and then its indices, for example {0,1,2} gives
    // "3;0,1,2". The last polygon closes the list and adds a blank line.
    PutInt(out, static_cast<long long>(p.indices.size()));
    Put(out, ";");
    for (std::size_t k = 0; k < p.indices.size(); ++k) {
      if (k > 0) {
        Put(out, ",");
      }
      PutInt(out, p.indices[k]);
    }
    Put(out, i + 1 == mesh.polygons.size() ? ";;\n\n" : ";,\n");
  }
  // A fixed list naming one material comes next. The kind's material text follows it and closes
  // the mesh block.
  Put(out, "\nMeshMaterialList {\n1;\n1;\n0;;\n\n");
  Put(out, texts.material);
}

// Writes seven vertices: four square corners at depth -d and three corners at `front`. Three quads
// are built over them.
void WriteBorders(std::ostream& out, const Machine& machine, const ProfileReference& reference) {
  const Machine m = MachineProportions(machine);
  // The square has side w and half-side h. For example, value3 = 10 gives w = 30 and corners at
  // ±15.
  const float w = 3 * m.value3;
  const float h = w / 2;
  const float t = ConeTipLength(m);
  // Depth of the block: behind the spindle body, or behind the front cone of a part held
  // between centres.
  const float d = reference.HasSpindleElement()
                      ? std::fabs(reference.profileMinZ) + 0.5f + m.value5
                      : std::fabs(reference.profileStartZ) + m.value7 * 0.5f + t + m.value5;
  // The block reaches value2 forward from -d. For example, d = 45.5 and value2 = 20 give front =
  // -25.5.
  const float front = -(d - m.value2);
  const MeshVertex vertices[] = {{-h, h, -d},     {-h, -h, -d},   {h, -h, -d},  {h, h, -d},
                                 {-h, -h, front}, {h, -h, front}, {h, h, front}};

  Put(out, "Mesh Borders {\n7;\n");
  for (std::size_t i = 0; i < std::size(vertices); ++i) {
    const MeshVertex& v = vertices[i];
    Put(out, SceneNumber(v.x));
    Put(out, ";");
    Put(out, SceneNumber(v.y));
    Put(out, ";");
    Put(out, SceneNumber(v.z));
    Put(out, i + 1 == std::size(vertices) ? ";;\n" : ";,\n");
  }
  // Face 0,1,2,3 is the square at -d, face 2,1,4,5 lies at y = -h, and face 3,2,5,6 lies at x = h.
  // The material text after it closes the material, its list and the block.
  Put(out, "\n3;\n4;0,1,2,3;,\n4;2,1,4,5;,\n4;3,2,5,6;;\n");
  Put(out, "MeshMaterialList {\n  1;\n  1;\n  0;;\n"
           "  Material {\n   1.000000;1.000000;1.000000;1.000000;;\n"
           "   0.100000;\n   1.000000;1.000000;1.000000;;\n"
           "   0.000000;0.000000;0.000000;;\n  }\n }\n}\n");
}

// Copies only the part of a solid's file between its Header line and its "Frame The_Scene" line. A
// file with no Header line copies nothing, and a file without that frame is copied to its end.
void CopySolid(std::istream& in, std::ostream& out) {
  std::string line;
  bool afterHeader = false;
  while (std::getline(in, line)) {
    if (!afterHeader) {
      // The Header line itself only sets the flag and is skipped by the continue. The test is on
      // the line's start, so an indented Header is not recognised.
      afterHeader = line.starts_with("Header");
      continue;
    }
    if (line.starts_with("Frame The_Scene")) {
      return;
    }
    Put(out, line);
    Put(out, "\n");
  }
}

void CopySolid(const std::filesystem::path& file, std::ostream& out) {
  std::error_code ignored;
  std::ifstream in;
  // is_directory reports false on error, so a path that cannot be inspected still gets an open
  // attempt. A directory is never opened, which leaves `in` closed and leads to the FatalExit
  // below.
  if (!std::filesystem::is_directory(file, ignored)) {
    in.open(file, std::ios::binary);
  }
  if (!in) {
    throw base::FatalExit("Can't open temporary file!", 0);
  }
  CopySolid(in, out);
}

void WriteSceneFrame(std::ostream& out, float angleX, float angleY, float angleZ,
                     const SceneSolids& solids) {
  // RotateAboutZ is applied first, to a default Matrix4, then RotateAboutY, then RotateAboutX.
  // Changing the nesting changes the matrix.
  const Matrix4 m = RotateAboutX(RotateAboutY(RotateAboutZ(Matrix4{}, angleZ), angleY), angleX);
  Put(out, "Frame aprox {\nFrameTransformMatrix {\n");
  // The 16 values are written one row per line. The last row ends the matrix with ";;" and its
  // brace, which leaves Frame aprox open for the references that follow.
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      if (j > 0) {
        Put(out, ",");
      }
      Put(out, SceneNumber(m.m[i][j]));
    }
    Put(out, i < 3 ? ",\n" : ";;\n}\n");
  }
  // {Cylinder} and {Borders} are always written. The three other references follow the flags in
  // `solids`, which ExportScene sets to match the solid files it copied.
  Put(out, "{Cylinder}\n");
  if (solids.spindle) {
    Put(out, "{Spindle}\n");
  }
  Put(out, "{Borders}\n");
  if (solids.backCone) {
    Put(out, "{B_Cone}\n");
  }
  if (solids.frontCone) {
    Put(out, "{F_Cone}\n");
  }
}

// The kind's reference text, already between line feeds, gets one more on each side, so
// "\n{Cut}\n" becomes "\n\n{Cut}\n\n". An unknown kind throws in TextsOf.
void WriteReference(std::ostream& out, const XMASH& mesh) {
  const KindTexts& texts = TextsOf(mesh);
  Put(out, "\n");
  Put(out, texts.reference);
  Put(out, "\n");
}

// Must be written last, after WriteSceneFrame and the mesh references, because these frames end
// the scene's open frame.
void WriteLights(std::ostream& out) {
  Put(out, kLights);
}

} // namespace turnsim
