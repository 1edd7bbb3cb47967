// Walking a loaded scene and writing what it holds as JSON.
#include "kinora/info/scene_report.h"

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "kinora/info/json_writer.h"
#include "kinora/rm/mesh_builder.h"
#include "kinora/scene/result_names.h"
#include "kinora/scene/wraps.h"

namespace kinora::info {

namespace {

const char* const kLightTypeNames[] = {"AMBIENT", "POINT", "SPOT", "DIRECTIONAL", "PARALLELPOINT"};
const char* const kWrapTypeNames[] = {"FLAT", "CYLINDER", "SPHERE", "CHROME"};

template <std::size_t N> const char* NameAt(const char* const (&names)[N], int index) {
  return index >= 0 && std::size_t(index) < N ? names[index] : "UNKNOWN";
}

std::string ResultText(rm::Result code) {
  if (code == rm::D3DRM_OK) {
    return "ok";
  }
  const std::string_view name = scene::ResultTableName(scene::ResultIndex(code));
  return name.empty() ? "error" : std::string(name);
}

struct MeshUse {
  const rm::MeshBuilder* builder;
  std::vector<const rm::Frame*> frames; // each frame holding it, once, depth first
};

// The frames depth first (a frame, then its children in order) and the builders in the order
// first met.
struct Walk {
  std::vector<const rm::Frame*> frames;
  std::vector<MeshUse> meshes;

  explicit Walk(const rm::Frame& top) {
    std::map<const rm::MeshBuilder*, std::size_t> indexOf;
    std::vector<const rm::Frame*> stack{&top};
    while (!stack.empty()) {
      const rm::Frame* frame = stack.back();
      stack.pop_back();
      frames.push_back(frame);
      for (const auto& visual : frame->GetVisuals()) {
        const auto* builder = dynamic_cast<const rm::MeshBuilder*>(visual.get());
        if (!builder) {
          continue;
        }
        const auto [it, added] = indexOf.emplace(builder, meshes.size());
        if (added) {
          meshes.push_back({builder, {}});
        }
        auto& holders = meshes[it->second].frames;
        if (std::find(holders.begin(), holders.end(), frame) == holders.end()) {
          holders.push_back(frame);
        }
      }
      const auto& children = frame->GetChildren();
      for (auto it = children.rbegin(); it != children.rend(); ++it) {
        stack.push_back(it->get());
      }
    }
  }
};

void Vector3(JsonWriter& json, rm::Vector v) {
  json.BeginArray(true);
  json.Float(v.x);
  json.Float(v.y);
  json.Float(v.z);
  json.EndArray();
}

void Floats(JsonWriter& json, std::initializer_list<float> values) {
  json.BeginArray(true);
  for (float v : values) {
    json.Float(v);
  }
  json.EndArray();
}

void NameOrNull(JsonWriter& json, const rm::Object* object) {
  if (object) {
    json.String(object->GetName());
  } else {
    json.Null();
  }
}

void WriteFrame(JsonWriter& json, const rm::Frame& frame, const rm::Frame& top,
                const rm::Frame& loadFrame) {
  json.BeginObject();
  json.Key("name");
  json.String(frame.GetName());
  json.Key("parent");
  NameOrNull(json, &frame == &top ? nullptr : frame.GetParent());
  json.Key("transform");
  json.BeginArray();
  for (const auto& row : frame.GetTransform().m) {
    Floats(json, {row[0], row[1], row[2], row[3]});
  }
  json.EndArray();
  json.Key("position_in_parent");
  Vector3(json, frame.GetPosition(frame.GetParent()));
  json.Key("position_in_scene");
  Vector3(json, frame.GetPosition(&loadFrame));
  json.Key("visuals");
  json.BeginArray(true);
  for (const auto& visual : frame.GetVisuals()) {
    if (dynamic_cast<const rm::MeshBuilder*>(visual.get())) {
      json.String(visual->GetName());
    }
  }
  json.EndArray();
  json.Key("children");
  json.BeginArray(true);
  for (const auto& child : frame.GetChildren()) {
    json.String(child->GetName());
  }
  json.EndArray();
  json.EndObject();
}

// What tells two materials of a face apart: colour, power, specular, emissive, texture name.
using Look = std::tuple<float, float, float, float, float, float, float, float, float, float, float,
                        bool, std::string>;

Look LookOf(const rm::FaceList& faces, std::size_t i) {
  const rm::Material* m = faces.FaceMaterial(i);
  const rm::Texture* texture = faces.FaceTexture(i);
  const rm::Color color = faces.FaceColor(i);
  const rm::Color specular = m ? m->GetSpecular() : rm::Color{0, 0, 0, 1};
  const rm::Color emissive = m ? m->GetEmissive() : rm::Color{0, 0, 0, 1};
  return {color.r,
          color.g,
          color.b,
          color.a,
          m ? m->GetPower() : 0.0f,
          specular.r,
          specular.g,
          specular.b,
          emissive.r,
          emissive.g,
          emissive.b,
          bool(texture),
          texture ? texture->GetFileName() : std::string()};
}

void WriteMesh(JsonWriter& json, const MeshUse& use) {
  const rm::MeshBuilder& b = *use.builder;
  json.BeginObject();
  json.Key("name");
  json.String(b.GetName());
  json.Key("defined_in");
  json.String(use.frames.front()->GetName());
  json.Key("frames");
  json.BeginArray(true);
  for (const rm::Frame* frame : use.frames) {
    json.String(frame->GetName());
  }
  json.EndArray();
  json.Key("vertices");
  json.Integer(static_cast<long long>(b.vertices.size()));
  json.Key("faces");
  json.Integer(static_cast<long long>(b.faces.size()));
  std::map<std::size_t, long long> sizes;
  std::vector<Look> looks;
  std::vector<std::size_t> firstOfLook;
  std::vector<long long> facesOfLook;
  for (std::size_t f = 0; f < b.faces.size(); ++f) {
    ++sizes[b.faces.FaceVertices(f).size()];
    Look look = LookOf(b.faces, f);
    const auto it = std::find(looks.begin(), looks.end(), look);
    if (it == looks.end()) {
      looks.push_back(std::move(look));
      firstOfLook.push_back(f);
      facesOfLook.push_back(1);
    } else {
      ++facesOfLook[std::size_t(it - looks.begin())];
    }
  }
  json.Key("face_sizes");
  json.BeginObject();
  for (const auto& [corners, count] : sizes) {
    json.Key(std::to_string(corners));
    json.Integer(count);
  }
  json.EndObject();
  json.Key("normals");
  json.Integer(static_cast<long long>(b.normals.size()));
  json.Key("texture_coords");
  json.Integer(static_cast<long long>(b.textureCoordinates.size()));
  json.Key("vertex_colors");
  json.Integer(static_cast<long long>(b.vertexColors.size()));
  json.Key("materials_count");
  json.Integer(static_cast<long long>(looks.size()));
  json.Key("materials");
  json.BeginArray();
  for (std::size_t f : firstOfLook) {
    const rm::Material* m = b.faces.FaceMaterial(f);
    const rm::Texture* texture = b.faces.FaceTexture(f);
    const rm::Color color = b.faces.FaceColor(f);
    const rm::Color specular = m ? m->GetSpecular() : rm::Color{0, 0, 0, 1};
    const rm::Color emissive = m ? m->GetEmissive() : rm::Color{0, 0, 0, 1};
    json.BeginObject();
    json.Key("face_color");
    Floats(json, {color.r, color.g, color.b, color.a});
    json.Key("power");
    json.Float(m ? m->GetPower() : 0.0f);
    json.Key("specular");
    Floats(json, {specular.r, specular.g, specular.b});
    json.Key("emissive");
    Floats(json, {emissive.r, emissive.g, emissive.b});
    json.Key("texture");
    if (texture) {
      json.String(texture->GetFileName());
    } else {
      json.Null();
    }
    json.EndObject();
  }
  json.EndArray();
  json.Key("face_materials");
  json.BeginArray(true);
  for (long long count : facesOfLook) {
    json.Integer(count);
  }
  json.EndArray();
  json.Key("box");
  if (const auto box = b.GetBox()) {
    json.BeginObject();
    json.Key("min");
    Vector3(json, box->min);
    json.Key("max");
    Vector3(json, box->max);
    json.EndObject();
  } else {
    json.Null();
  }
  json.EndObject();
}

void WriteLight(JsonWriter& json, const rm::Light& light, const rm::Frame& frame) {
  const int type = static_cast<int>(light.GetType());
  const rm::Color color = light.GetColor();
  json.BeginObject();
  json.Key("name");
  json.String(light.GetName());
  json.Key("frame");
  json.String(frame.GetName());
  json.Key("enable_frame");
  NameOrNull(json, light.GetEnableFrame());
  json.Key("type");
  json.Integer(type);
  json.Key("type_name");
  json.String(NameAt(kLightTypeNames, type));
  json.Key("attenuation");
  Floats(json, {light.GetConstantAttenuation(), light.GetLinearAttenuation(),
                light.GetQuadraticAttenuation()});
  json.Key("color");
  Floats(json, {color.r, color.g, color.b});
  json.Key("penumbra");
  json.Float(light.GetPenumbra());
  json.Key("range");
  json.Float(light.GetRange());
  json.EndObject();
}

void WriteWrap(JsonWriter& json, const scene::TWrap& wrap, const rm::MeshBuilder& builder) {
  const int type = static_cast<int>(wrap.type);
  json.BeginObject();
  json.Key("builder");
  json.String(builder.GetName());
  json.Key("ref_frame");
  NameOrNull(json, wrap.ReferenceFrame());
  json.Key("type");
  json.Integer(type);
  json.Key("type_name");
  json.String(NameAt(kWrapTypeNames, type));
  json.Key("origin");
  Floats(json, {wrap.ox, wrap.oy, wrap.oz});
  json.Key("direction");
  Floats(json, {wrap.dx, wrap.dy, wrap.dz});
  json.Key("up");
  Floats(json, {wrap.ux, wrap.uy, wrap.uz});
  json.Key("origin_uv");
  Floats(json, {wrap.ou, wrap.ov});
  json.Key("scale_uv");
  Floats(json, {wrap.su, wrap.sv});
  json.EndObject();
}

void WriteSkipped(JsonWriter& json, std::string_view record, std::string_view name,
                  std::string_view reason) {
  json.BeginObject();
  json.Key("record");
  json.String(record);
  json.Key("name");
  json.String(name);
  json.Key("reason");
  json.String(reason);
  json.EndObject();
}

} // namespace

void WriteLoadNotes(std::ostream& out, const scene::SceneLoadReport& report) {
  for (const std::string& why : report.textureFailures) {
    out << "kinora-info: texture not loaded: " << why << '\n';
  }
  for (const scene::SkippedRecord& skipped : report.skippedRecords) {
    out << "kinora-info: " << skipped.record << " \"" << skipped.name
        << "\" not applied: " << skipped.reason << '\n';
  }
}

const rm::Frame& SceneFrameOf(const rm::Frame& loadFrame) {
  const auto& children = loadFrame.GetChildren();
  return children.size() == 1 ? *children.front() : loadFrame;
}

void WriteSceneReport(std::ostream& out, const rm::Frame& loadFrame,
                      const scene::SceneLoadReport& report, std::optional<double> loadMs) {
  const rm::Frame& top = SceneFrameOf(loadFrame);
  const Walk walk(top);
  JsonWriter json(out);
  json.BeginObject();

  json.Key("load");
  json.BeginObject();
  json.Key("result");
  json.String(ResultText(report.load));
  json.Key("textures");
  json.String(report.textures ? ResultText(*report.textures) : "not run");
  json.Key("light_pass");
  json.String(report.lightPass ? ResultText(*report.lightPass) : "not run");
  json.Key("wrap_pass");
  json.String(report.wrapPass ? ResultText(*report.wrapPass) : "not run");
  if (!report.reader.error.empty()) {
    json.Key("reason");
    json.String(report.reader.error);
  }
  json.EndObject();

  json.Key("scene_frame");
  json.String(top.GetName());

  json.Key("frames");
  json.BeginArray();
  for (const rm::Frame* frame : walk.frames) {
    WriteFrame(json, *frame, top, loadFrame);
  }
  json.EndArray();

  json.Key("meshes");
  json.BeginArray();
  for (const MeshUse& use : walk.meshes) {
    WriteMesh(json, use);
  }
  json.EndArray();

  json.Key("lights");
  json.BeginArray();
  for (const rm::Frame* frame : walk.frames) {
    for (const auto& light : frame->GetLights()) {
      WriteLight(json, *light, *frame);
    }
  }
  json.EndArray();

  json.Key("wraps");
  json.BeginArray();
  for (const MeshUse& use : walk.meshes) {
    if (const scene::TAppData* data = scene::AppDataOf(use.builder); data && data->wrap) {
      WriteWrap(json, *data->wrap, *use.builder);
    }
  }
  json.EndArray();

  // The own records that the passes did not apply are no part of the scene: they are told
  // apart (WriteLoadNotes), so that a scene and its saved copy read the same.
  json.Key("skipped_records");
  json.BeginArray();
  for (const std::string& record : report.reader.skippedRecords) {
    // The header is read by the format itself and the own records by the passes.
    if (record != "Header" && record != "QL_Light" && record != "QL_Wrap") {
      WriteSkipped(json, record, "", "not read by the .x reader");
    }
  }
  for (const std::string& reference : report.reader.unresolvedReferences) {
    WriteSkipped(json, "reference", reference, "no mesh or material of that name before it");
  }
  json.EndArray();

  json.Key("shared_builders");
  json.BeginObject();
  std::map<std::string, std::vector<const rm::Frame*>> shared;
  std::vector<std::string> order;
  for (const MeshUse& use : walk.meshes) {
    if (use.frames.size() < 2) {
      continue;
    }
    auto [it, added] = shared.emplace(use.builder->GetName(), std::vector<const rm::Frame*>{});
    if (added) {
      order.push_back(use.builder->GetName());
    }
    it->second.insert(it->second.end(), use.frames.begin(), use.frames.end());
  }
  for (const std::string& name : order) {
    json.Key(name);
    json.BeginArray(true);
    for (const rm::Frame* frame : shared[name]) {
      json.String(frame->GetName());
    }
    json.EndArray();
  }
  json.EndObject();

  if (loadMs) {
    json.Key("load_ms");
    json.Double(*loadMs, 3);
  }
  json.EndObject();
}

} // namespace kinora::info
