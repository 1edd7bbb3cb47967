// Mesh builders: the face list with its compact store, faces, whole-mesh attributes, transforms
// and the bounding box.
#include "kinora/rm/mesh_builder.h"

#include <algorithm>

namespace kinora::rm {

namespace {

constexpr std::uint8_t kHasNormals = 1;
constexpr std::uint8_t kWrapU = 2;
constexpr std::uint8_t kWrapV = 4;

} // namespace

void FaceList::push_back(Ref<Face> face) {
  Objects();
  objects_.push_back(std::move(face));
}

void FaceList::reserve(std::size_t count) {
  if (objects_.empty()) {
    // Room in the compact store; face objects, when made, are counted then.
    starts_.reserve(count + 1);
    flags_.reserve(count);
    lookOf_.reserve(count);
  } else {
    objects_.reserve(count);
  }
}

std::span<const int> FaceList::FaceVertices(std::size_t i) const {
  if (!Compact()) {
    return objects_[i]->vertices;
  }
  return {indices_.data() + starts_[i], starts_[i + 1] - starts_[i]};
}

std::span<const int> FaceList::FaceNormals(std::size_t i) const {
  if (!Compact()) {
    return objects_[i]->normals;
  }
  if (!(flags_[i] & kHasNormals)) {
    return {};
  }
  return {normalIndices_.data() + starts_[i], starts_[i + 1] - starts_[i]};
}

Color FaceList::FaceColor(std::size_t i) const {
  return Compact() ? looks_[lookOf_[i]].color : objects_[i]->color;
}

Material* FaceList::FaceMaterial(std::size_t i) const {
  return Compact() ? looks_[lookOf_[i]].material.get() : objects_[i]->material.get();
}

Texture* FaceList::FaceTexture(std::size_t i) const {
  return Compact() ? looks_[lookOf_[i]].texture.get() : objects_[i]->texture.get();
}

bool FaceList::FaceWrapU(std::size_t i) const {
  return Compact() ? (flags_[i] & kWrapU) != 0 : objects_[i]->wrapU;
}

bool FaceList::FaceWrapV(std::size_t i) const {
  return Compact() ? (flags_[i] & kWrapV) != 0 : objects_[i]->wrapV;
}

std::vector<Texture*> FaceList::Textures() const {
  std::vector<Texture*> textures;
  const auto add = [&](Texture* texture) {
    if (texture && std::find(textures.begin(), textures.end(), texture) == textures.end()) {
      textures.push_back(texture);
    }
  };
  if (Compact()) {
    // Looks no face names are left out.
    std::vector<bool> used(looks_.size());
    for (std::uint32_t look : lookOf_) {
      used[look] = true;
    }
    for (std::size_t l = 0; l < looks_.size(); ++l) {
      if (used[l]) {
        add(looks_[l].texture.get());
      }
    }
  } else {
    for (const auto& face : objects_) {
      add(face->texture.get());
    }
  }
  return textures;
}

void FaceList::ReplaceTexture(const Texture* old, const Ref<Texture>& replacement) {
  if (Compact()) {
    for (FaceLook& look : looks_) {
      if (look.texture.get() == old) {
        look.texture = replacement;
      }
    }
    return;
  }
  for (const auto& face : objects_) {
    if (face->texture.get() == old) {
      face->texture = replacement;
    }
  }
}

std::uint32_t FaceList::AddLook(FaceLook look) {
  looks_.push_back(std::move(look));
  return std::uint32_t(looks_.size() - 1);
}

void FaceList::AppendFace(std::span<const int> vertices, std::span<const int> normals,
                          std::uint32_t look, bool wrapU, bool wrapV) {
  if (!objects_.empty()) {
    Ref<Face> face = Create<Face>();
    face->vertices.assign(vertices.begin(), vertices.end());
    face->normals.assign(normals.begin(), normals.end());
    face->color = looks_[look].color;
    face->material = looks_[look].material;
    face->texture = looks_[look].texture;
    face->wrapU = wrapU;
    face->wrapV = wrapV;
    objects_.push_back(std::move(face));
    return;
  }
  if (starts_.empty()) {
    starts_.push_back(0);
  }
  if (!normals.empty() && normalIndices_.size() < indices_.size()) {
    normalIndices_.resize(indices_.size()); // the faces before had none
  }
  indices_.insert(indices_.end(), vertices.begin(), vertices.end());
  if (!normals.empty()) {
    normalIndices_.insert(normalIndices_.end(), normals.begin(), normals.end());
  } else if (!normalIndices_.empty()) {
    normalIndices_.resize(indices_.size());
  }
  starts_.push_back(std::uint32_t(indices_.size()));
  flags_.push_back(std::uint8_t((normals.empty() ? 0 : kHasNormals) | (wrapU ? kWrapU : 0) |
                                (wrapV ? kWrapV : 0)));
  lookOf_.push_back(look);
}

void FaceList::AppendFaces(std::vector<std::uint32_t> starts, std::vector<int> corners,
                           std::vector<int> normals, std::vector<std::uint32_t> looks,
                           const std::vector<std::uint8_t>& wraps) {
  const std::size_t count = looks.size();
  const auto wrapFlags = [&](std::size_t f) {
    return std::uint8_t(
        wraps.empty() ? 0 : ((wraps[f] & 1 ? kWrapU : 0) | (wraps[f] & 2 ? kWrapV : 0)));
  };
  if (!objects_.empty() || !lookOf_.empty()) {
    // Faces are there already: one at a time.
    for (std::size_t f = 0; f < count; ++f) {
      const std::span<const int> run(corners.data() + starts[f], starts[f + 1] - starts[f]);
      AppendFace(run,
                 normals.empty() ? std::span<const int>()
                                 : std::span<const int>(normals.data() + starts[f], run.size()),
                 looks[f], wraps.empty() ? false : (wraps[f] & 1) != 0,
                 wraps.empty() ? false : (wraps[f] & 2) != 0);
    }
    return;
  }
  flags_.resize(count);
  for (std::size_t f = 0; f < count; ++f) {
    flags_[f] = std::uint8_t((normals.empty() ? 0 : kHasNormals) | wrapFlags(f));
  }
  starts_ = std::move(starts);
  indices_ = std::move(corners);
  normalIndices_ = std::move(normals);
  lookOf_ = std::move(looks);
}

Ref<Face> FaceList::MakeFace(std::size_t i) const {
  Ref<Face> face = Create<Face>();
  const auto corners = FaceVertices(i);
  const auto normals = FaceNormals(i);
  face->vertices.assign(corners.begin(), corners.end());
  face->normals.assign(normals.begin(), normals.end());
  const FaceLook& look = looks_[lookOf_[i]];
  face->color = look.color;
  face->material = look.material;
  face->texture = look.texture;
  face->wrapU = (flags_[i] & kWrapU) != 0;
  face->wrapV = (flags_[i] & kWrapV) != 0;
  return face;
}

const std::vector<Ref<Face>>& FaceList::Objects() const {
  if (Compact()) {
    std::vector<Ref<Face>> made;
    made.reserve(lookOf_.size());
    for (std::size_t i = 0; i < lookOf_.size(); ++i) {
      made.push_back(MakeFace(i));
    }
    objects_ = std::move(made);
    // The looks stay: a face appended to the store later still names one.
    starts_ = {};
    indices_ = {};
    normalIndices_ = {};
    flags_ = {};
    lookOf_ = {};
  }
  return objects_;
}

Ref<Face> MeshBuilder::AddFace(std::vector<int> vertexIndices, std::vector<int> normalIndices) {
  const auto inRange = [](const std::vector<int>& indices, std::size_t count) {
    return std::all_of(indices.begin(), indices.end(),
                       [count](int i) { return i >= 0 && std::size_t(i) < count; });
  };
  if (vertexIndices.size() < 3 || !inRange(vertexIndices, vertices.size()) ||
      (!normalIndices.empty() &&
       (normalIndices.size() != vertexIndices.size() || !inRange(normalIndices, normals.size())))) {
    return {};
  }
  Ref<Face> face = Create<Face>();
  face->vertices = std::move(vertexIndices);
  face->normals = std::move(normalIndices);
  faces.push_back(face);
  return face;
}

void MeshBuilder::SetColor(Color color) {
  for (const auto& face : faces) {
    face->color = color;
  }
}

void MeshBuilder::SetMaterial(const Ref<Material>& material) {
  for (const auto& face : faces) {
    face->material = material;
  }
}

void MeshBuilder::SetTexture(const Ref<Texture>& texture) {
  for (const auto& face : faces) {
    face->texture = texture;
  }
}

void MeshBuilder::Scale(Vector s) {
  for (Vector& v : vertices) {
    v = {v.x * s.x, v.y * s.y, v.z * s.z};
  }
  // Normals of a scaled surface turn by the inverse scale.
  for (Vector& n : normals) {
    n = Normalized({s.x != 0 ? n.x / s.x : 0, s.y != 0 ? n.y / s.y : 0, s.z != 0 ? n.z / s.z : 0});
  }
}

void MeshBuilder::Translate(Vector t) {
  for (Vector& v : vertices) {
    v = v + t;
  }
}

void MeshBuilder::Append(const MeshBuilder& other, const Matrix& m) {
  const int vertexBase = int(vertices.size());
  const int normalBase = int(normals.size());
  for (const Vector& v : other.vertices) {
    vertices.push_back(TransformPoint(v, m));
  }
  for (const Vector& n : other.normals) {
    normals.push_back(Normalized(TransformDirection(n, m)));
  }
  // Per-vertex attributes stay per vertex: a side that has none gets defaults.
  if (!textureCoordinates.empty() || !other.textureCoordinates.empty()) {
    textureCoordinates.resize(vertexBase);
    if (other.textureCoordinates.empty()) {
      textureCoordinates.resize(vertices.size());
    } else {
      textureCoordinates.insert(textureCoordinates.end(), other.textureCoordinates.begin(),
                                other.textureCoordinates.end());
    }
  }
  if (!vertexColors.empty() || !other.vertexColors.empty()) {
    vertexColors.resize(vertexBase);
    if (other.vertexColors.empty()) {
      vertexColors.resize(vertices.size());
    } else {
      vertexColors.insert(vertexColors.end(), other.vertexColors.begin(), other.vertexColors.end());
    }
  }
  for (const auto& source : other.faces) {
    Ref<Face> face = Create<Face>();
    for (int i : source->vertices) {
      face->vertices.push_back(vertexBase + i);
    }
    for (int i : source->normals) {
      face->normals.push_back(normalBase + i);
    }
    face->color = source->color;
    face->material = source->material;
    face->texture = source->texture;
    face->wrapU = source->wrapU;
    face->wrapV = source->wrapV;
    faces.push_back(face);
  }
}

std::optional<Box> MeshBuilder::GetBox() const {
  if (vertices.empty()) {
    return std::nullopt;
  }
  Box box{vertices.front(), vertices.front()};
  for (const Vector& v : vertices) {
    box.min = {std::min(box.min.x, v.x), std::min(box.min.y, v.y), std::min(box.min.z, v.z)};
    box.max = {std::max(box.max.x, v.x), std::max(box.max.y, v.y), std::max(box.max.z, v.z)};
  }
  return box;
}

} // namespace kinora::rm
