// The movement controllers' binding table and the step actions.
#include "kinora/scene/sample_ctrl.h"

namespace kinora::scene {

namespace {

bool Acts(const WindowMessage& message, const MoveAction& binding) {
  return binding.frame != nullptr && message.message != WM_MOUSEMOVE;
}

void Translate(const WindowMessage& message, MoveAction& binding, rm::Vector t) {
  if (Acts(message, binding)) {
    binding.frame->AddTranslation(rm::CombineType::Before, t);
  }
}

void Rotate(const WindowMessage& message, MoveAction& binding, rm::Vector axis) {
  if (Acts(message, binding)) {
    binding.frame->AddRotation(rm::CombineType::Before, axis, binding.step);
  }
}

} // namespace

void CruiseAction(const WindowMessage& message, MoveAction& binding) {
  Translate(message, binding, {0, 0, binding.step});
}

void HSlideAction(const WindowMessage& message, MoveAction& binding) {
  Translate(message, binding, {binding.step, 0, 0});
}

void VSlideAction(const WindowMessage& message, MoveAction& binding) {
  Translate(message, binding, {0, binding.step, 0});
}

void PitchAction(const WindowMessage& message, MoveAction& binding) {
  Rotate(message, binding, {1, 0, 0});
}

void TurnAction(const WindowMessage& message, MoveAction& binding) {
  Rotate(message, binding, {0, 1, 0});
}

void BankAction(const WindowMessage& message, MoveAction& binding) {
  Rotate(message, binding, {0, 0, 1});
}

void TSampleCtrl::SetFrame(rm::Frame* frame) {
  frame_ = frame;
  for (auto& [name, binding] : bindings_) {
    binding->frame = frame;
  }
}

void TSampleCtrl::Attach(const std::function<void(MoveAction*)>& addBinding) {
  for (auto& [name, binding] : bindings_) {
    addBinding(binding.get());
  }
}

MoveAction* TSampleCtrl::Binding(const std::string& name) const {
  const auto it = bindings_.find(name);
  return it == bindings_.end() ? nullptr : it->second.get();
}

void TSampleCtrl::SetStep(const std::string& name, float value) {
  if (MoveAction* binding = Binding(name)) {
    binding->step = value;
  }
}

void TSampleCtrl::SetLimit(const std::string& name, float value) {
  if (MoveAction* binding = Binding(name)) {
    binding->limit = value;
  }
}

void TSampleCtrl::AddAction(const std::string& name, float step, MoveCallback action,
                            std::uint32_t message, std::uint16_t key, ShiftState shift) {
  std::unique_ptr<MoveAction>& binding = bindings_[name];
  if (!binding) {
    binding = std::make_unique<MoveAction>();
    binding->frame = frame_;
  }
  binding->step = step;
  binding->limit = 10 * step;
  binding->callback = action;
  binding->message = message;
  binding->key = key;
  binding->shift = shift;
}

TSampleStepCtrl::TSampleStepCtrl() {
  constexpr std::uint16_t kKeypad = VK_NUMPAD0;
  AddAction("CruiseFwd", 10, CruiseAction, WM_KEYDOWN, kKeypad + 0, 0);
  AddAction("CruiseBck", -10, CruiseAction, WM_KEYDOWN, VK_DECIMAL, 0);
  AddAction("HSlideL", 10, HSlideAction, WM_KEYDOWN, kKeypad + 3, 0);
  AddAction("HSlideR", -10, HSlideAction, WM_KEYDOWN, kKeypad + 1, 0);
  AddAction("VSlideU", 10, VSlideAction, WM_KEYDOWN, VK_SUBTRACT, 0);
  AddAction("VSlideD", -10, VSlideAction, WM_KEYDOWN, VK_ADD, 0);
  AddAction("PitchFwd", kTurnStep, PitchAction, WM_KEYDOWN, kKeypad + 8, 0);
  AddAction("PitchBck", -kTurnStep, PitchAction, WM_KEYDOWN, kKeypad + 2, 0);
  AddAction("TurnL", -kTurnStep, TurnAction, WM_KEYDOWN, kKeypad + 4, 0);
  AddAction("TurnR", kTurnStep, TurnAction, WM_KEYDOWN, kKeypad + 6, 0);
  AddAction("BankL", kTurnStep, BankAction, WM_KEYDOWN, kKeypad + 7, 0);
  AddAction("BankR", -kTurnStep, BankAction, WM_KEYDOWN, kKeypad + 9, 0);
}

void TSampleStepCtrl::SetSpeed(float value) {
  SetStep("CruiseFwd", value);
  SetStep("HSlideL", value);
  SetStep("VSlideU", value);
  SetStep("CruiseBck", -value);
  SetStep("HSlideR", -value);
  SetStep("VSlideD", -value);
}

} // namespace kinora::scene
