// Mesh builders: vertices, normals, faces with their colours, materials and textures, texture
// coordinates and vertex colours of the vertices, and the bounding box. A face is an object of
// its own so that a picked face can be held and recoloured; a builder that a file reader filled
// keeps its faces as plain index arrays until something asks for the face objects.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "kinora/rm/material.h"
#include "kinora/rm/math.h"
#include "kinora/rm/object.h"

namespace kinora::rm {

class Face : public Object {
public:
  const char* GetClassName() const override { return "Face"; }

  // Indices into the builder's vertices and, one each, into its normals (empty: no normals).
  std::vector<int> vertices;
  std::vector<int> normals;
  Color color{1, 1, 1, 1};
  Ref<Material> material;
  Ref<Texture> texture;
  // Whether the texture wraps across the u and v edges.
  bool wrapU = false, wrapV = false;
};

// What a face looks like apart from its corners; faces of one material share one.
struct FaceLook {
  Color color{1, 1, 1, 1};
  Ref<Material> material;
  Ref<Texture> texture;
};

// The faces of a builder. It reads like a std::vector<Ref<Face>>; a reader may instead append
// faces to a compact store (index runs in shared arrays, a look per face), which costs a few
// bytes a face. The face objects are made from that store, all at once and in order, the first
// time one is asked for (operator[], iteration, push_back); from then on the objects are the
// faces. The Face... accessors answer from whichever holds the faces, without making objects.
class FaceList {
public:
  using value_type = Ref<Face>;
  using const_iterator = std::vector<Ref<Face>>::const_iterator;
  using iterator = const_iterator;

  FaceList() = default;
  FaceList(const FaceList&) = delete;
  FaceList& operator=(const FaceList&) = delete;

  std::size_t size() const { return objects_.empty() ? lookOf_.size() : objects_.size(); }
  bool empty() const { return size() == 0; }
  const Ref<Face>& operator[](std::size_t i) const { return Objects()[i]; }
  const Ref<Face>& front() const { return Objects().front(); }
  const Ref<Face>& back() const { return Objects().back(); }
  const_iterator begin() const { return Objects().begin(); }
  const_iterator end() const { return Objects().end(); }
  void push_back(Ref<Face> face);
  void reserve(std::size_t count);

  // Face i's vertex indices and normal indices (empty: no normals), colour, material, texture
  // and wrap flags.
  std::span<const int> FaceVertices(std::size_t i) const;
  std::span<const int> FaceNormals(std::size_t i) const;
  Color FaceColor(std::size_t i) const;
  Material* FaceMaterial(std::size_t i) const;
  Texture* FaceTexture(std::size_t i) const;
  bool FaceWrapU(std::size_t i) const;
  bool FaceWrapV(std::size_t i) const;

  // The textures of the faces, each once, in the order first met; and every face texture that is
  // `old` replaced by `replacement`.
  std::vector<Texture*> Textures() const;
  void ReplaceTexture(const Texture* old, const Ref<Texture>& replacement);

  // The compact store, for readers: a look that faces may then name by its index, and a face
  // over `vertices` (with `normals`: one each, or none). Indices are not checked here: the
  // caller has checked them against the builder's vertices, normals and the looks added. Once
  // the face objects exist, a face appended here becomes an object at once.
  std::uint32_t AddLook(FaceLook look);
  void AppendFace(std::span<const int> vertices, std::span<const int> normals, std::uint32_t look,
                  bool wrapU = false, bool wrapV = false);
  // Appends a reader's faces whole, taking over its arrays: face f's corners are
  // corners[starts[f]] up to starts[f + 1] (starts begins with 0), its normals the same run of
  // `normals` (parallel to `corners`, or empty for none), its look looks[f], and its wraps
  // wraps[f] (1 u, 2 v; or empty for none). Checked by the caller as for AppendFace.
  void AppendFaces(std::vector<std::uint32_t> starts, std::vector<int> corners,
                   std::vector<int> normals, std::vector<std::uint32_t> looks,
                   const std::vector<std::uint8_t>& wraps);

private:
  const std::vector<Ref<Face>>& Objects() const;
  bool Compact() const { return objects_.empty() && !lookOf_.empty(); }
  Ref<Face> MakeFace(std::size_t i) const;

  mutable std::vector<Ref<Face>> objects_;
  // The compact store: face i's corners are indices_[starts_[i]] up to starts_[i + 1], and so
  // are its normals in normalIndices_ when its flags say it has normals. Emptied when the face
  // objects are made; the looks stay for faces appended after.
  mutable std::vector<std::uint32_t> starts_;
  mutable std::vector<int> indices_;
  mutable std::vector<int> normalIndices_;
  mutable std::vector<std::uint8_t> flags_; // 1 normals, 2 wrap u, 4 wrap v
  mutable std::vector<std::uint32_t> lookOf_;
  mutable std::vector<FaceLook> looks_;
};

struct TextureCoordinate {
  float u = 0, v = 0;
  friend bool operator==(const TextureCoordinate&, const TextureCoordinate&) = default;
};

// Whether faces are drawn in their face colour or in the colours of their vertices.
enum class ColorSource : int { Face = 0, Vertex = 1 };

struct Box {
  Vector min, max;
};

class MeshBuilder : public Object {
public:
  const char* GetClassName() const override { return "Builder"; }

  std::vector<Vector> vertices;
  std::vector<Vector> normals;
  // One per vertex, or empty.
  std::vector<TextureCoordinate> textureCoordinates;
  std::vector<Color> vertexColors;
  FaceList faces;
  // Vertex colours are drawn only when this says so and there is one for every vertex.
  ColorSource colorSource = ColorSource::Face;

  // Adds a face over the given vertex (and normal) indices; null when an index is out of range,
  // the face has fewer than three vertices or the normals do not match the vertices one to one.
  Ref<Face> AddFace(std::vector<int> vertexIndices, std::vector<int> normalIndices = {});

  // Every face takes the colour, the material or the texture (null removes it).
  void SetColor(Color color);
  void SetMaterial(const Ref<Material>& material);
  void SetTexture(const Ref<Texture>& texture);

  void Scale(Vector s);
  void Translate(Vector t);
  // Appends the other builder's geometry, its vertices transformed by `m` (normals by the
  // linear part, renormalised).
  void Append(const MeshBuilder& other, const Matrix& m);

  // The box around the vertices; nothing for a builder without vertices.
  std::optional<Box> GetBox() const;
};

} // namespace kinora::rm
