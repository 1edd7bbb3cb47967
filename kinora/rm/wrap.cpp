// Texture wraps: the wrap's axes, the four projections and their application to a builder.
#include "kinora/rm/wrap.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "kinora/rm/retained_mode.h"

namespace kinora::rm {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

bool Finite(Vector v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The part of `up` square to the unit vector `z`.
Vector SquareTo(Vector up, Vector z) {
  return up - z * Dot(up, z);
}

// Angle of (x, y) from the x axis towards y, in [0, 2π); 0 on the axis itself.
float AroundAxis(float x, float y) {
  float a = std::atan2(y, x);
  if (a < 0) {
    a += kTwoPi;
  }
  return a >= kTwoPi ? 0.0f : a;
}

// Angle of (x, y, z) from the z axis, in [0, π]; 0 for the zero vector.
float FromAxis(float x, float y, float z) {
  return std::atan2(std::sqrt(x * x + y * y), z);
}

// One normal a vertex: the mean of the normals its faces give it (the builder's own normals when
// every corner has one, else the faces' plane normals). A vertex no face uses keeps zero.
std::vector<Vector> VertexNormals(const MeshBuilder& builder) {
  std::vector<Vector> sums(builder.vertices.size());
  for (std::size_t f = 0; f < builder.faces.size(); ++f) {
    const auto corners = builder.faces.FaceVertices(f);
    const auto normals = builder.faces.FaceNormals(f);
    Vector plane;
    if (normals.empty() && corners.size() >= 3) {
      // Newell's sum: sound for any planar polygon, convex or not.
      for (std::size_t i = 0; i < corners.size(); ++i) {
        const Vector a = builder.vertices[corners[i]];
        const Vector b = builder.vertices[corners[(i + 1) % corners.size()]];
        plane = plane + Vector{(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x),
                               (a.x - b.x) * (a.y + b.y)};
      }
      plane = Normalized(plane);
    }
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const Vector n = normals.empty() ? plane : builder.normals[normals[i]];
      sums[corners[i]] = sums[corners[i]] + n;
    }
  }
  for (Vector& n : sums) {
    n = Normalized(n);
  }
  return sums;
}

} // namespace

bool Wrap::AxesAreSound(Vector direction, Vector up) {
  if (!Finite(direction) || !Finite(up) || Length(direction) == 0) {
    return false;
  }
  const Vector square = SquareTo(up, Normalized(direction));
  // Up must keep a part of its own square to the direction, not just rounding noise.
  return Length(square) > 1e-6f * Length(up);
}

Wrap::Wrap(WrapType type, Frame* reference, Vector origin, Vector direction, Vector up, float ou,
           float ov, float su, float sv)
    : type_(type), reference_(reference), origin_(origin), ou_(ou), ov_(ov), su_(su), sv_(sv) {
  z_ = Normalized(direction);
  y_ = Normalized(SquareTo(up, z_));
  x_ = Cross(y_, z_);
  if (reference_) {
    reference_->AddDestroyCallback(&Wrap::ReferenceGone, this);
  }
}

Wrap::~Wrap() {
  if (reference_) {
    reference_->DeleteDestroyCallback(&Wrap::ReferenceGone, this);
  }
}

void Wrap::ReferenceGone(Object*, void* wrap) {
  static_cast<Wrap*>(wrap)->reference_ = nullptr;
}

TextureCoordinate Wrap::Map(Vector point, Vector normal) const {
  const auto axes = [&](Vector d) { return Vector{Dot(d, x_), Dot(d, y_), Dot(d, z_)}; };
  const auto spherical = [&](Vector p) {
    return TextureCoordinate{su_ * AroundAxis(p.x, p.y) / kTwoPi - ou_,
                             sv_ * FromAxis(p.x, p.y, p.z) / std::numbers::pi_v<float> - ov_};
  };
  switch (type_) {
  case WrapType::Flat: {
    const Vector p = axes(point - origin_);
    return {su_ * p.x - ou_, sv_ * p.y - ov_};
  }
  case WrapType::Cylinder: {
    const Vector p = axes(point - origin_);
    return {su_ * AroundAxis(p.x, p.y) / kTwoPi - ou_, sv_ * p.z - ov_};
  }
  case WrapType::Chrome: {
    // The eye sits at the origin of the coordinates the point is given in.
    const Vector eye = Normalized(point);
    const Vector n = Normalized(normal);
    return spherical(axes(eye - n * (2 * Dot(eye, n))));
  }
  case WrapType::Sphere:
    break;
  }
  return spherical(axes(point - origin_));
}

Result Wrap::ApplyWith(const Matrix& toWrapSpace, MeshBuilder& builder) const {
  std::vector<Vector> normals;
  if (type_ == WrapType::Chrome) {
    normals = VertexNormals(builder);
  }
  builder.textureCoordinates.resize(builder.vertices.size());
  for (std::size_t i = 0; i < builder.vertices.size(); ++i) {
    const Vector p = TransformPoint(builder.vertices[i], toWrapSpace);
    const Vector n = normals.empty() ? Vector{} : TransformDirection(normals[i], toWrapSpace);
    TextureCoordinate t = Map(p, n);
    // Far vertices or large scales can overflow a float: such a coordinate has no place on the
    // texture, and a file could not carry it.
    t.u = std::isfinite(t.u) ? t.u : 0.0f;
    t.v = std::isfinite(t.v) ? t.v : 0.0f;
    builder.textureCoordinates[i] = t;
  }
  return D3DRM_OK;
}

Result Wrap::Apply(MeshBuilder& builder) const {
  return ApplyWith(Matrix::Identity(), builder);
}

Result Wrap::ApplyRelative(const Frame* frame, MeshBuilder& builder) const {
  if (!frame) {
    return D3DRMERR_BADOBJECT;
  }
  const Matrix toReference =
      reference_ ? InverseAffine(reference_->WorldTransform()) : Matrix::Identity();
  return ApplyWith(frame->WorldTransform() * toReference, builder);
}

Result RetainedMode::CreateWrap(WrapType type, Frame* reference, float ox, float oy, float oz,
                                float dx, float dy, float dz, float ux, float uy, float uz,
                                float ou, float ov, float su, float sv, Ref<Wrap>& wrap) {
  wrap.reset();
  const int kind = static_cast<int>(type);
  if (kind < 0 || kind > 3 || !Wrap::AxesAreSound({dx, dy, dz}, {ux, uy, uz})) {
    return D3DRMERR_BADVALUE;
  }
  wrap = Create<Wrap>(type, reference, Vector{ox, oy, oz}, Vector{dx, dy, dz}, Vector{ux, uy, uz},
                      ou, ov, su, sv);
  return D3DRM_OK;
}

} // namespace kinora::rm
