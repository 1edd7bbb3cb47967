// The keypad step controller: its binding table, the steps in the frame's own axes, SetSpeed.
#include <gtest/gtest.h>

#include "kinora/rm/retained_mode.h"
#include "kinora/scene/sample_ctrl.h"

namespace kinora::scene {
namespace {

using rm::Ref;

// What the view does with a key: every binding of that key and exactly that shift set runs.
int Press(TSampleCtrl& ctrl, std::uint16_t key, ShiftState shift = 0) {
  const WindowMessage message{WM_KEYDOWN, key, 1, 0};
  int ran = 0;
  for (const auto& [name, binding] : ctrl.Bindings()) {
    if (binding->message == message.message && binding->key == key && binding->shift == shift) {
      binding->callback(message, *binding);
      ++ran;
    }
  }
  return ran;
}

void ExpectNear(const rm::Matrix& a, const rm::Matrix& b) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      EXPECT_NEAR(a.m[i][j], b.m[i][j], 1e-4f) << i << "," << j;
    }
  }
}

TEST(TSampleStepCtrl, TheKeypadTable) {
  TSampleStepCtrl ctrl;
  const struct {
    const char* name;
    std::uint16_t key;
    float step;
  } rows[] = {
      {"CruiseFwd", 96, 10},          {"CruiseBck", 110, -10},        {"HSlideL", 99, 10},
      {"HSlideR", 97, -10},           {"VSlideU", 109, 10},           {"VSlideD", 107, -10},
      {"PitchFwd", 104, 0.17453292f}, {"PitchBck", 98, -0.17453292f}, {"TurnL", 100, -0.17453292f},
      {"TurnR", 102, 0.17453292f},    {"BankL", 103, 0.17453292f},    {"BankR", 105, -0.17453292f},
  };
  EXPECT_EQ(ctrl.Bindings().size(), std::size(rows));
  for (const auto& row : rows) {
    const MoveAction* binding = ctrl.Binding(row.name);
    ASSERT_NE(binding, nullptr) << row.name;
    EXPECT_EQ(binding->key, row.key) << row.name;
    EXPECT_EQ(binding->message, WM_KEYDOWN) << row.name;
    EXPECT_EQ(binding->shift, 0) << row.name;
    EXPECT_FLOAT_EQ(binding->step, row.step) << row.name;
    EXPECT_FLOAT_EQ(binding->limit, 10 * row.step) << row.name;
  }
}

// A camera turned away from the world axes: the steps act in its own axes.
TEST(TSampleStepCtrl, StepsMoveInTheFramesOwnAxes) {
  rm::RetainedMode rm;
  Ref<rm::Frame> root = rm.CreateFrame(nullptr);
  Ref<rm::Frame> camera = rm.CreateFrame(root.get());
  camera->SetOrientation(root.get(), {1, 0, 0}, {0, 0, 1});
  TSampleStepCtrl ctrl;
  std::vector<MoveAction*> attached;
  ctrl.Attach([&](MoveAction* b) { attached.push_back(b); });
  EXPECT_EQ(attached.size(), 12u);

  EXPECT_EQ(Press(ctrl, VK_NUMPAD0), 1) << "without a frame the binding runs and does nothing";
  EXPECT_EQ(camera->GetPosition(root.get()), (rm::Vector{0, 0, 0}));

  ctrl.SetFrame(camera.get());
  Press(ctrl, VK_NUMPAD0);
  const rm::Vector cruised = camera->GetPosition(root.get());
  EXPECT_NEAR(cruised.x, 10, 1e-4f);
  Press(ctrl, VK_SUBTRACT);
  EXPECT_NEAR(camera->GetPosition(root.get()).z, 10, 1e-4f) << "own y is world z";
  EXPECT_EQ(Press(ctrl, VK_NUMPAD0, ssShift), 0) << "Shift held: nothing matches";
}

TEST(TSampleStepCtrl, ThirtySixTurnsReturnTheCamera) {
  rm::RetainedMode rm;
  Ref<rm::Frame> root = rm.CreateFrame(nullptr);
  Ref<rm::Frame> camera = rm.CreateFrame(root.get());
  camera->AddTranslation(rm::CombineType::Replace, {3, 4, 5});
  const rm::Matrix start = camera->GetTransform();
  TSampleStepCtrl ctrl;
  ctrl.SetFrame(camera.get());
  for (const std::uint16_t key : {std::uint16_t(100), std::uint16_t(104), std::uint16_t(103)}) {
    Press(ctrl, key);
    EXPECT_NE(camera->GetTransform(), start);
    for (int i = 1; i < 36; ++i) {
      Press(ctrl, key);
    }
    ExpectNear(camera->GetTransform(), start);
  }
}

TEST(TSampleStepCtrl, SetSpeedChangesTheSlidesOnly) {
  TSampleStepCtrl ctrl;
  ctrl.SetSpeed(2);
  for (const char* name : {"CruiseFwd", "HSlideL", "VSlideU"}) {
    EXPECT_FLOAT_EQ(ctrl.Binding(name)->step, 2) << name;
    EXPECT_FLOAT_EQ(ctrl.Binding(name)->limit, 100) << name << ": limits stay";
  }
  for (const char* name : {"CruiseBck", "HSlideR", "VSlideD"}) {
    EXPECT_FLOAT_EQ(ctrl.Binding(name)->step, -2) << name;
  }
  EXPECT_FLOAT_EQ(ctrl.Binding("TurnL")->step, -TSampleStepCtrl::kTurnStep);
  EXPECT_FLOAT_EQ(ctrl.Binding("PitchFwd")->step, TSampleStepCtrl::kTurnStep);
}

TEST(TSampleCtrl, AddActionReusesANameAndUnknownNamesAreIgnored) {
  TSampleCtrl ctrl;
  ctrl.AddAction("Spin", 1, TurnAction, WM_KEYDOWN, 65, ssCtrl);
  MoveAction* first = ctrl.Binding("Spin");
  ctrl.AddAction("Spin", 3, BankAction, WM_KEYUP, 66, 0);
  EXPECT_EQ(ctrl.Binding("Spin"), first);
  EXPECT_EQ(ctrl.Bindings().size(), 1u);
  EXPECT_FLOAT_EQ(first->step, 3);
  EXPECT_FLOAT_EQ(first->limit, 30);
  EXPECT_EQ(first->callback, &BankAction);
  EXPECT_EQ(first->key, 66);
  ctrl.SetStep("Nothing", 5);
  ctrl.SetLimit("Spin", 7);
  EXPECT_FLOAT_EQ(first->limit, 7);
  ctrl.SetSpeed(9); // the base has no speeds
  EXPECT_FLOAT_EQ(first->step, 3);
}

TEST(TSampleStepCtrl, AMouseMoveNeverMoves) {
  rm::RetainedMode rm;
  Ref<rm::Frame> camera = rm.CreateFrame(nullptr);
  TSampleStepCtrl ctrl;
  ctrl.SetFrame(camera.get());
  MoveAction& cruise = *ctrl.Binding("CruiseFwd");
  cruise.callback(WindowMessage{WM_MOUSEMOVE, 0, 0, 0}, cruise);
  EXPECT_EQ(camera->GetTransform(), rm::Matrix::Identity());
}

} // namespace
} // namespace kinora::scene
