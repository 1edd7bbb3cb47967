// The .x text writer: meshes and frame hierarchies in the layout of the published format, every
// number as the shortest text that reads back to the same float.
#include <algorithm>
#include <map>
#include <span>
#include <tuple>

#include "base/number_text.h"
#include "kinora/rm/x_file.h"

namespace kinora::rm {

namespace {

// The shortest text that reads back to the same float, always with a decimal point: common
// readers take "1" for an integer and then stumble on what follows it in a matrix.
std::string Number(float value) {
  std::string text = base::FormatGeneral(value);
  if (text.find('.') == std::string::npos) {
    const std::size_t exponent = text.find('E');
    text.insert(exponent == std::string::npos ? text.size() : exponent, ".0");
  }
  return text;
}

void WriteColor(std::ostream& out, Color c, bool alpha) {
  out << Number(c.r) << ';' << Number(c.g) << ';' << Number(c.b);
  if (alpha) {
    out << ';' << Number(c.a);
  }
  out << ";;\n";
}

// Writes `count` items, "," between them, ";" after the last (and a line break after each).
template <class Item> void WriteList(std::ostream& out, std::size_t count, Item item) {
  for (std::size_t i = 0; i < count; ++i) {
    item(i);
    out << (i + 1 < count ? ",\n" : ";\n");
  }
  if (count == 0) {
    out << ";\n";
  }
}

void WriteIndices(std::ostream& out, std::span<const int> indices) {
  out << indices.size() << ';';
  for (std::size_t i = 0; i < indices.size(); ++i) {
    out << (i ? "," : "") << indices[i];
  }
  out << ';';
}

// A face's look: what decides its entry in the material list.
using Look = std::tuple<float, float, float, float, const Material*, const Texture*>;

Look LookOf(const FaceList& faces, std::size_t i) {
  const Color c = faces.FaceColor(i);
  return {c.r, c.g, c.b, c.a, faces.FaceMaterial(i), faces.FaceTexture(i)};
}

void WriteMaterial(std::ostream& out, const FaceList& faces, std::size_t i, bool textureName) {
  out << " Material {\n  ";
  WriteColor(out, faces.FaceColor(i), true);
  const Material* m = faces.FaceMaterial(i);
  const Texture* texture = faces.FaceTexture(i);
  out << "  " << Number(m ? m->GetPower() : 0.0f) << ";\n  ";
  WriteColor(out, m ? m->GetSpecular() : Color{0, 0, 0, 1}, false);
  out << "  ";
  WriteColor(out, m ? m->GetEmissive() : Color{0, 0, 0, 1}, false);
  if (texture && textureName) {
    // A name with a quote or a line end cannot be written as a string of the format; the
    // characters are left out rather than making a text that reads differently.
    std::string name;
    for (char c : texture->GetFileName()) {
      if (c != '"' && c != '\n' && c != '\r') {
        name += c;
      }
    }
    out << "  TextureFilename {\n   \"" << name << "\";\n  }\n";
  }
  out << " }\n";
}

bool SafeName(const std::string& name) {
  // Names that the reader reads back as one word.
  return !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '{' || c == '}' || c == ';' ||
           c == ',' || c == '"' || c == '<' || c == '#' || c == '/';
  }) && !(name[0] >= '0' && name[0] <= '9');
}

} // namespace

void WriteXHeader(std::ostream& out) {
  out << "xof 0303txt 0032\n";
}

void WriteMesh(std::ostream& out, const MeshBuilder& builder, unsigned options) {
  out << "Mesh";
  if (SafeName(builder.GetName())) {
    out << ' ' << builder.GetName();
  }
  out << " {\n" << builder.vertices.size() << ";\n";
  WriteList(out, builder.vertices.size(), [&](std::size_t i) {
    const Vector& v = builder.vertices[i];
    out << Number(v.x) << ';' << Number(v.y) << ';' << Number(v.z) << ';';
  });
  out << builder.faces.size() << ";\n";
  WriteList(out, builder.faces.size(),
            [&](std::size_t i) { WriteIndices(out, builder.faces.FaceVertices(i)); });

  const FaceList& faces = builder.faces;
  bool hasNormals = (options & kXSaveNormals) && !faces.empty();
  for (std::size_t i = 0; hasNormals && i < faces.size(); ++i) {
    hasNormals = !faces.FaceNormals(i).empty();
  }
  if (hasNormals) {
    out << "MeshNormals {\n" << builder.normals.size() << ";\n";
    WriteList(out, builder.normals.size(), [&](std::size_t i) {
      const Vector& n = builder.normals[i];
      out << Number(n.x) << ';' << Number(n.y) << ';' << Number(n.z) << ';';
    });
    out << builder.faces.size() << ";\n";
    WriteList(out, builder.faces.size(),
              [&](std::size_t i) { WriteIndices(out, faces.FaceNormals(i)); });
    out << "}\n";
  }
  if ((options & kXSaveTextureCoordinates) && !builder.textureCoordinates.empty() &&
      builder.textureCoordinates.size() == builder.vertices.size()) {
    out << "MeshTextureCoords {\n" << builder.textureCoordinates.size() << ";\n";
    WriteList(out, builder.textureCoordinates.size(), [&](std::size_t i) {
      const TextureCoordinate& t = builder.textureCoordinates[i];
      out << Number(t.u) << ';' << Number(t.v) << ';';
    });
    out << "}\n";
  }
  if (!builder.vertexColors.empty() && builder.vertexColors.size() == builder.vertices.size()) {
    out << "MeshVertexColors {\n" << builder.vertexColors.size() << ";\n";
    WriteList(out, builder.vertexColors.size(), [&](std::size_t i) {
      const Color& c = builder.vertexColors[i];
      out << i << ';' << Number(c.r) << ';' << Number(c.g) << ';' << Number(c.b) << ';'
          << Number(c.a) << ';';
    });
    out << "}\n";
  }
  bool hasWraps = false;
  for (std::size_t i = 0; !hasWraps && i < faces.size(); ++i) {
    hasWraps = faces.FaceWrapU(i) || faces.FaceWrapV(i);
  }
  if (hasWraps) {
    out << "MeshFaceWraps {\n" << builder.faces.size() << ";\n";
    WriteList(out, builder.faces.size(), [&](std::size_t i) {
      out << int(faces.FaceWrapU(i)) << ';' << int(faces.FaceWrapV(i)) << ';';
    });
    out << "}\n";
  }
  if ((options & kXSaveMaterials) && !builder.faces.empty()) {
    // One material per distinct look of the faces, in the order first met.
    std::map<Look, int> indexOf;
    std::vector<std::size_t> firstOfLook;
    std::vector<int> faceMaterials;
    for (std::size_t i = 0; i < faces.size(); ++i) {
      const auto [it, added] = indexOf.emplace(LookOf(faces, i), int(firstOfLook.size()));
      if (added) {
        firstOfLook.push_back(i);
      }
      faceMaterials.push_back(it->second);
    }
    out << "MeshMaterialList {\n" << firstOfLook.size() << ";\n" << faceMaterials.size() << ";\n";
    WriteList(out, faceMaterials.size(), [&](std::size_t i) { out << faceMaterials[i]; });
    for (std::size_t first : firstOfLook) {
      WriteMaterial(out, faces, first, options & kXSaveTextureNames);
    }
    out << "}\n";
  }
  out << "}\n";
}

void WriteFrame(std::ostream& out, const Frame& frame, std::vector<std::string>& writtenMeshes) {
  out << "Frame";
  if (SafeName(frame.GetName())) {
    out << ' ' << frame.GetName();
  }
  out << " {\nFrameTransformMatrix {\n";
  const Matrix& m = frame.GetTransform();
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      out << Number(m.m[i][j]) << (i == 3 && j == 3 ? ";;" : ",");
    }
    out << '\n';
  }
  out << "}\n";
  for (const auto& visual : frame.GetVisuals()) {
    const auto* builder = dynamic_cast<const MeshBuilder*>(visual.get());
    if (!builder) {
      continue;
    }
    const std::string& name = builder->GetName();
    if (SafeName(name) &&
        std::find(writtenMeshes.begin(), writtenMeshes.end(), name) != writtenMeshes.end()) {
      out << '{' << name << "}\n";
      continue;
    }
    WriteMesh(out, *builder);
    if (SafeName(name)) {
      writtenMeshes.push_back(name);
    }
  }
  for (const auto& child : frame.GetChildren()) {
    WriteFrame(out, *child, writtenMeshes);
  }
  out << "}\n";
}

} // namespace kinora::rm
