// Movement controllers: named key bindings that move one frame, normally the viewport's camera.
// TSampleCtrl keeps the bindings and the frame; TSampleStepCtrl binds the numeric keypad so that
// each press moves or turns the frame by a fixed step in its own axes.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "kinora/rm/frame.h"
#include "kinora/scene/move_action.h"

namespace kinora::scene {

class TSampleCtrl {
public:
  TSampleCtrl() = default;
  virtual ~TSampleCtrl() = default;
  TSampleCtrl(const TSampleCtrl&) = delete;
  TSampleCtrl& operator=(const TSampleCtrl&) = delete;

  // Stores the frame (borrowed) in the controller and in every binding.
  virtual void SetFrame(rm::Frame* frame);
  // Hands every binding to the view's binding list (TD3dView::AddBinding); the bindings stay
  // owned by the controller, which must outlive the view's use of them.
  virtual void Attach(const std::function<void(MoveAction*)>& addBinding);
  // Set the named binding's step or limit; a name without a binding is ignored.
  virtual void SetStep(const std::string& name, float value);
  virtual void SetLimit(const std::string& name, float value);
  // Makes the binding of that name (zero-filled) or reuses it, and sets step, limit = 10 × step,
  // action, message, key and shift set.
  virtual void AddAction(const std::string& name, float step, MoveCallback action,
                         std::uint32_t message, std::uint16_t key, ShiftState shift);
  // Only the step controller has speeds.
  virtual void SetSpeed(float) {}

  rm::Frame* GetFrame() const { return frame_; }
  // The binding of that name; null when there is none.
  MoveAction* Binding(const std::string& name) const;
  const std::map<std::string, std::unique_ptr<MoveAction>>& Bindings() const { return bindings_; }

private:
  std::map<std::string, std::unique_ptr<MoveAction>> bindings_;
  rm::Frame* frame_ = nullptr;
};

class TSampleStepCtrl : public TSampleCtrl {
public:
  // Binds the keypad: 0 and the decimal point cruise, 3 and 1 slide sideways, minus and plus
  // slide up and down, 8 and 2 pitch, 4 and 6 turn, 7 and 9 bank.
  TSampleStepCtrl();
  // The slide and cruise steps become ±value; the turns and the limits stay.
  void SetSpeed(float value) override;

  // One step of 10° in radians.
  static constexpr float kTurnStep = 0.17453292f;
};

// The actions the step controller binds; each acts before the frame's transformation, that is
// in the frame's own axes, and does nothing without a frame or for a mouse-move message.
void CruiseAction(const WindowMessage& message, MoveAction& binding);
void HSlideAction(const WindowMessage& message, MoveAction& binding);
void VSlideAction(const WindowMessage& message, MoveAction& binding);
void PitchAction(const WindowMessage& message, MoveAction& binding);
void TurnAction(const WindowMessage& message, MoveAction& binding);
void BankAction(const WindowMessage& message, MoveAction& binding);

} // namespace kinora::scene
