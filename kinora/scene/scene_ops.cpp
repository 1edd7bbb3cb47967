// Scene object operations: clearing, kinds and names, copying frame contents, boxes, the view
// presets, face picking and builder rotation.
#include "kinora/scene/scene_ops.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "kinora/scene/failure_report.h"

namespace kinora::scene {

namespace {

bool ClassIs(const rm::Object* object, const char* name) {
  return object != nullptr && std::strcmp(object->GetClassName(), name) == 0;
}

// Reports a failed step of ClearFrame and hands its result back.
rm::Result ClearFailed(int line, rm::Result result, const char* expression) {
  ReportFailure("_Clear", line, result, expression);
  return result;
}

} // namespace

rm::Result ClearFrame(rm::Frame* frame) {
  if (!frame) {
    return ClearFailed(6, rm::D3DRMERR_BADOBJECT, "IPar->GetLights(&ILights)");
  }
  // Each list is copied before the deletions, so that every element goes.
  for (const rm::Ref<rm::Light>& light : std::vector(frame->GetLights())) {
    if (!frame->DeleteLight(light.get())) {
      return ClearFailed(10, rm::D3DRMERR_NOTFOUND, "IPar->DeleteLight(Ilight)");
    }
  }
  for (const rm::Ref<rm::Object>& visual : std::vector(frame->GetVisuals())) {
    if (!frame->DeleteVisual(visual.get())) {
      return ClearFailed(19, rm::D3DRMERR_NOTFOUND, "IPar->DeleteVisual(Ivisual)");
    }
  }
  for (const rm::Ref<rm::Frame>& child : std::vector(frame->GetChildren())) {
    if (!frame->DeleteChild(child.get())) {
      return ClearFailed(28, rm::D3DRMERR_NOTFOUND, "IPar->DeleteChild(Iframe)");
    }
  }
  return rm::D3DRM_OK;
}

bool IsFrame(const rm::Object* object) {
  return ClassIs(object, "Frame");
}
bool IsFace(const rm::Object* object) {
  return ClassIs(object, "Face");
}
bool IsMesh(const rm::Object* object) {
  return ClassIs(object, "Mesh");
}
bool IsBuilder(const rm::Object* object) {
  return ClassIs(object, "Builder");
}
bool IsTexture(const rm::Object* object) {
  return ClassIs(object, "Texture");
}
bool IsLight(const rm::Object* object) {
  return ClassIs(object, "Light");
}
bool IsShadow(const rm::Object* object) {
  return ClassIs(object, "Shadow");
}

bool IsVisual(const rm::Object* object) {
  return IsFrame(object) || IsMesh(object) || IsBuilder(object) || IsTexture(object) ||
         IsShadow(object);
}

std::string NameOf(const rm::Object* object) {
  return object ? object->GetName() : std::string();
}

std::string ClassNameOf(const rm::Object* object) {
  return object ? std::string(object->GetClassName()) : std::string();
}

bool IsAncestor(const rm::Frame* frame, const rm::Frame* candidate) {
  return frame != nullptr && candidate != nullptr && candidate->IsAncestorOf(frame);
}

rm::Ref<rm::MeshBuilder> CloneBuilder(const rm::MeshBuilder& builder) {
  rm::Ref<rm::MeshBuilder> clone = rm::Create<rm::MeshBuilder>();
  clone->SetName(builder.GetName());
  clone->vertices = builder.vertices;
  clone->normals = builder.normals;
  clone->textureCoordinates = builder.textureCoordinates;
  clone->vertexColors = builder.vertexColors;
  clone->colorSource = builder.colorSource;
  for (const rm::Ref<rm::Face>& face : builder.faces) {
    rm::Ref<rm::Face> copy = rm::Create<rm::Face>();
    copy->SetName(face->GetName());
    copy->vertices = face->vertices;
    copy->normals = face->normals;
    copy->color = face->color;
    copy->material = face->material;
    copy->texture = face->texture;
    copy->wrapU = face->wrapU;
    copy->wrapV = face->wrapV;
    clone->faces.push_back(copy);
  }
  return clone;
}

rm::Ref<rm::Frame> CloneFrame(const rm::Frame& frame) {
  rm::Ref<rm::Frame> clone = rm::Create<rm::Frame>();
  clone->SetName(frame.GetName());
  clone->AddTransform(rm::CombineType::Replace, frame.GetTransform());
  clone->SetColor(frame.GetColor());
  clone->SetMaterialMode(frame.GetMaterialMode());
  clone->SetTexture(frame.GetTexture());
  const rm::Color background = frame.GetSceneBackground();
  clone->SetSceneBackgroundRGB(background.r, background.g, background.b);
  return clone;
}

void CopyFrameInto(rm::Frame* target, rm::Frame* source, bool copy) {
  if (!target || !source || target == source || IsAncestor(target, source)) {
    return;
  }
  target->AddTransform(rm::CombineType::Replace, source->GetTransform());
  target->SetName(source->GetName() + "_clone");
  // The walk goes over copies of the lists, so nothing the target's filling does can upset it.
  for (const rm::Ref<rm::Object>& visual : std::vector(source->GetVisuals())) {
    if (copy && IsBuilder(visual.get())) {
      const rm::Ref<rm::MeshBuilder> clone =
          CloneBuilder(static_cast<const rm::MeshBuilder&>(*visual));
      clone->SetName(visual->GetName() + "_clone");
      target->AddVisual(clone);
    } else if (!IsLight(visual.get())) {
      target->AddVisual(visual);
    }
  }
  for (const rm::Ref<rm::Frame>& child : std::vector(source->GetChildren())) {
    const rm::Ref<rm::Frame> clone = CloneFrame(*child);
    clone->SetName(child->GetName() + "_clone");
    target->AddChild(clone);
    CopyFrameInto(clone.get(), child.get(), copy);
  }
}

namespace {

void AddFrameBelow(rm::MeshBuilder& builder, const rm::Frame& frame, const rm::Matrix& m) {
  for (const rm::Ref<rm::Object>& visual : frame.GetVisuals()) {
    if (IsBuilder(visual.get())) {
      builder.Append(static_cast<const rm::MeshBuilder&>(*visual), m);
    } else if (IsFrame(visual.get()) && visual.get() != &frame) {
      const auto& shown = static_cast<const rm::Frame&>(*visual);
      AddFrameBelow(builder, shown, shown.GetTransform() * m);
    }
  }
  for (const rm::Ref<rm::Frame>& child : frame.GetChildren()) {
    AddFrameBelow(builder, *child, child->GetTransform() * m);
  }
}

} // namespace

void AddFrame(rm::MeshBuilder& builder, const rm::Frame& frame) {
  AddFrameBelow(builder, frame, rm::Matrix::Identity());
}

rm::Result FrameBox(const rm::Frame* frame, rm::Box& box) {
  if (!frame) {
    return rm::D3DRMERR_BADVALUE;
  }
  const rm::Ref<rm::MeshBuilder> merged = rm::Create<rm::MeshBuilder>();
  AddFrame(*merged, *frame);
  const std::optional<rm::Box> found = merged->GetBox();
  if (!found) {
    return rm::D3DRMERR_NOTFOUND;
  }
  box = *found;
  return rm::D3DRM_OK;
}

const char* ViewPresetCaption(int preset) {
  static constexpr std::array<const char*, kViewPresetCount> captions = {
      "&1 Positive All", "&2 Positive X", "&3 Positive Y", "&4 Positive Z",
      "&5 Negative All", "&6 Negative X", "&7 Negative Y", "&8 Negative Z"};
  return preset >= 1 && preset <= kViewPresetCount ? captions[std::size_t(preset - 1)] : "";
}

void ViewBox(const rm::Box& box, rm::Viewport& viewport, int preset) {
  const rm::Vector d = box.max - box.min;
  float s = rm::Length(d);
  const rm::Vector c = (box.min + box.max) * 0.5f;
  if (s == 0) {
    s = 1; // an empty box: a point seen from a unit's distance
  }
  const float back = viewport.GetBack();
  const float front = viewport.GetFront();
  const float field = viewport.GetField();
  const float r = s * front / (2 * field);
  if (2 * s + r > back) {
    viewport.SetBack(2 * s + r);
  }
  if (viewport.GetProjection() == rm::ProjectionType::Orthographic) {
    viewport.SetField(s * 0.5f);
  }
  rm::Frame* camera = viewport.GetCamera();
  if (!camera) {
    return;
  }
  const rm::Frame* parent = camera->GetParent();
  struct Orientation {
    rm::Vector direction, up;
  };
  const std::array<Orientation, kViewPresetCount> presets = {{
      {d * -1, {0, 0, 1}},
      {{-1, 0, 0}, {0, 0, 1}},
      {{0, -1, 0}, {0, 0, 1}},
      {{0, 0, -1}, {0, -1, 0}},
      {d, {0, 0, 1}},
      {{1, 0, 0}, {0, 0, 1}},
      {{0, 1, 0}, {0, 0, 1}},
      {{0, 0, 1}, {0, 1, 0}},
  }};
  if (preset >= 1 && preset <= kViewPresetCount) {
    const Orientation& o = presets[std::size_t(preset - 1)];
    // A direction along the up vector (or none, for an empty box) keeps the orientation.
    camera->SetOrientation(parent, o.direction, o.up);
  }
  camera->SetPosition(parent, c);
  camera->AddTranslation(rm::CombineType::Before, {0, 0, -(r + s)});
}

rm::Result ViewFrame(const rm::Frame* frame, rm::Viewport& viewport, int preset) {
  rm::Box box;
  if (const rm::Result r = FrameBox(frame, box); rm::Failed(r)) {
    return r;
  }
  ViewBox({frame->Transform(box.min), frame->Transform(box.max)}, viewport, preset);
  return rm::D3DRM_OK;
}

namespace {

struct Pixel {
  long x, y;
};

// Whether the point lies inside the polygon by the winding rule (a non-zero winding number).
bool InsideWinding(const std::vector<Pixel>& polygon, long x, long y) {
  int winding = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Pixel a = polygon[i];
    const Pixel b = polygon[(i + 1) % polygon.size()];
    // Which side of the edge a→b the point lies on (positive: left, in y-down pixels right).
    const double side = double(b.x - a.x) * double(y - a.y) - double(x - a.x) * double(b.y - a.y);
    if (a.y <= y) {
      if (b.y > y && side > 0) {
        ++winding;
      }
    } else if (b.y <= y && side < 0) {
      --winding;
    }
  }
  return winding != 0;
}

} // namespace

rm::Ref<rm::Face> PickFace(const rm::Viewport& viewport, const rm::Frame& frame,
                           const rm::MeshBuilder& builder, int x, int y) {
  float nearest = std::numeric_limits<float>::max();
  rm::Ref<rm::Face> result;
  const rm::Matrix world = frame.WorldTransform();
  for (const rm::Ref<rm::Face>& face : builder.faces) {
    if (face->vertices.size() < 3) {
      continue;
    }
    std::vector<Pixel> polygon;
    std::array<rm::Vector, 3> kept{};
    bool usable = true;
    for (std::size_t i = 0; i < face->vertices.size() && usable; ++i) {
      const int index = face->vertices[i];
      if (index < 0 || std::size_t(index) >= builder.vertices.size()) {
        usable = false;
        break;
      }
      rm::Vector4 screen;
      if (rm::Failed(viewport.Transform(
              screen, rm::TransformPoint(builder.vertices[std::size_t(index)], world)))) {
        usable = false; // no camera: nothing is under any pixel
        break;
      }
      if (screen.w == 0) {
        // A vertex in the camera's plane has no pixel; the face's depth cannot be told there.
        if (i < 3) {
          usable = false;
        }
        continue;
      }
      const float px = screen.x / screen.w, py = screen.y / screen.w;
      polygon.push_back({std::lround(px), std::lround(py)});
      if (i < 3) {
        kept[i] = {px, py, screen.z / screen.w};
      }
    }
    if (!usable || polygon.size() < 3 || !InsideWinding(polygon, x, y)) {
      continue;
    }
    const rm::Vector p0 = kept[0], p1 = kept[1], p2 = kept[2];
    const float denominator = (p2.y - p0.y) * (p1.x - p0.x) - (p2.x - p0.x) * (p1.y - p0.y);
    if (denominator == 0) {
      continue; // seen edge-on: the plane has no depth at the pixel
    }
    const float fx = float(x), fy = float(y);
    const float z = p0.z + ((fy - p0.y) * (p2.z - p0.z) * (p1.x - p0.x) +
                            (fx - p0.x) * (p2.y - p0.y) * (p1.z - p0.z) -
                            (fx - p0.x) * (p1.y - p0.y) * (p2.z - p0.z) -
                            (fy - p0.y) * (p1.z - p0.z) * (p2.x - p0.x)) /
                               denominator;
    if (z < nearest) {
      nearest = z;
      result = face;
    }
  }
  return result;
}

void RotateBuilder(rm::MeshBuilder& builder, rm::Vector axis, float angle) {
  if (axis.x + axis.y + axis.z == 0 && angle == 0) {
    return;
  }
  const rm::Matrix turn = rm::Matrix::Rotation(axis, angle);
  for (rm::Vector& v : builder.vertices) {
    const float r = rm::Length(v);
    if (r == 0) {
      continue; // the origin has no direction to turn and stays where it is
    }
    // The turned direction at the vertex's distance, so rounding never changes a distance.
    v = rm::Normalized(rm::TransformDirection(v, turn)) * r;
  }
}

} // namespace kinora::scene
