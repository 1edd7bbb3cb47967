// Object creation, look-up by name and the tick of the scenes.
#include "kinora/rm/retained_mode.h"

#include <algorithm>

namespace kinora::rm {

RetainedMode::~RetainedMode() {
  for (Frame* scene : scenes_) {
    scene->DeleteDestroyCallback(&RetainedMode::SceneGone, this);
  }
}

Ref<Frame> RetainedMode::CreateFrame(Frame* parent) {
  Ref<Frame> frame = Create<Frame>();
  if (parent) {
    parent->AddChild(frame);
  } else {
    scenes_.push_back(frame.get());
    frame->AddDestroyCallback(&RetainedMode::SceneGone, this);
  }
  return frame;
}

Ref<Material> RetainedMode::CreateMaterial(float power) {
  Ref<Material> material = Create<Material>();
  material->SetPower(power);
  return material;
}

Result RetainedMode::GetNamedObject(const std::string& name, Ref<Object>& found) const {
  found = Object::FindNamed(name);
  return found ? D3DRM_OK : D3DRMERR_NOTFOUND;
}

void RetainedMode::Tick(float delta) {
  // A moved frame's callbacks cannot run here (nothing is released), so the list stays valid.
  for (Frame* scene : std::vector<Frame*>(scenes_)) {
    if (!scene->GetParent()) {
      scene->Move(delta);
    }
  }
}

void RetainedMode::SceneGone(Object* frame, void* self) {
  auto& scenes = static_cast<RetainedMode*>(self)->scenes_;
  scenes.erase(std::remove(scenes.begin(), scenes.end(), static_cast<Frame*>(frame)),
               scenes.end());
}

} // namespace kinora::rm
