// The scene object operations: clearing, copying frame contents, the view presets, face picking
// and builder rotation, each checked against the geometry it must produce.
#include <gtest/gtest.h>

#include <cmath>

#include "kinora/rm/retained_mode.h"
#include "kinora/scene/failure_report.h"
#include "kinora/scene/scene_ops.h"

namespace kinora::scene {
namespace {

using rm::Ref;
using rm::Vector;

// Compares each component within a tolerance, since rotations, normalizing and projection leave
// float rounding that exact equality would trip on.
void ExpectNear(Vector actual, Vector expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// One-face builder whose single face uses the three vertices in the order given, so its winding
// follows a, b, c.
Ref<rm::MeshBuilder> Triangle(rm::RetainedMode& rm, Vector a, Vector b, Vector c) {
  Ref<rm::MeshBuilder> builder = rm.CreateMeshBuilder();
  builder->vertices = {a, b, c};
  builder->AddFace({0, 1, 2});
  return builder;
}

// Failure sink that records the text of each report and answers false, so the code under test is
// told not to abort and the test can inspect the messages afterwards; traces are dropped.
class CountingSink : public FailureSink {
public:
  bool AskToAbort(std::string_view, std::string_view text) override {
    shown.emplace_back(text);
    return false;
  }
  void Trace(std::string_view) override {}
  std::vector<std::string> shown;
};

TEST(ClearFrame, RemovesEveryLightVisualAndChildAndKeepsTheTransform) {
  rm::RetainedMode rm;
  Ref<rm::Frame> frame = rm.CreateFrame(nullptr);
  // A non-identity transform is set first, so the last check can show that clearing leaves the
  // transform alone.
  frame->AddTranslation(rm::CombineType::Replace, {1, 2, 3});
  const rm::Matrix transform = frame->GetTransform();
  for (auto type : {rm::LightType::Ambient, rm::LightType::Point, rm::LightType::Spot}) {
    frame->AddLight(rm.CreateLightRGB(type, 1, 1, 1));
  }
  frame->AddVisual(Triangle(rm, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  frame->AddVisual(Triangle(rm, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}));
  // The child is held by the test's own reference, so after clearing it still exists and the test
  // can see that it was detached, with its parent reset to null.
  Ref<rm::Frame> child = rm.CreateFrame(frame.get());

  EXPECT_EQ(ClearFrame(frame.get()), rm::D3DRM_OK);
  EXPECT_TRUE(frame->GetLights().empty());
  EXPECT_TRUE(frame->GetVisuals().empty());
  EXPECT_TRUE(frame->GetChildren().empty());
  EXPECT_EQ(child->GetParent(), nullptr);
  EXPECT_EQ(frame->GetTransform(), transform);
}

TEST(ClearFrame, NoFrameIsReportedNotDereferenced) {
  CountingSink sink;
  FailureSinkScope scope(sink);
  // A null frame must come back as D3DRMERR_BADOBJECT with exactly one report to the installed
  // sink, rather than a crash.
  EXPECT_EQ(ClearFrame(nullptr), rm::D3DRMERR_BADOBJECT);
  ASSERT_EQ(sink.shown.size(), 1u);
  // The report gives the routine and a number, the error name, the call that failed and the abort
  // question, each on its own line.
  EXPECT_EQ(sink.shown[0], "_Clear (6): D3DRMERR_BADOBJECT\nIPar->GetLights(&ILights)\n"
                           "Do you want to abort execution?");
}

TEST(ObjectKinds, ClassNamesAndNullObjects) {
  rm::RetainedMode rm;
  Ref<rm::Frame> frame = rm.CreateFrame(nullptr);
  Ref<rm::MeshBuilder> builder = rm.CreateMeshBuilder();
  Ref<rm::Light> light = rm.CreateLightRGB(rm::LightType::Point, 1, 1, 1);
  // A frame counts as a visual as well as a frame, and a builder as a visual as well as a builder;
  // a light is neither.
  EXPECT_TRUE(IsFrame(frame.get()) && IsVisual(frame.get()));
  EXPECT_TRUE(IsBuilder(builder.get()) && IsVisual(builder.get()));
  EXPECT_TRUE(IsLight(light.get()));
  EXPECT_FALSE(IsVisual(light.get()));
  EXPECT_FALSE(IsFrame(builder.get()) || IsBuilder(frame.get()));
  // Null answers false to every kind test and gives empty strings for the name and the class name.
  EXPECT_FALSE(IsFrame(nullptr) || IsVisual(nullptr) || IsLight(nullptr));
  builder->SetName("Part");
  EXPECT_EQ(NameOf(builder.get()), "Part");
  EXPECT_EQ(ClassNameOf(builder.get()), "Builder");
  EXPECT_EQ(NameOf(nullptr), "");
  EXPECT_EQ(ClassNameOf(nullptr), "");
}

// source → middle → below: a copy of the source into a frame below it would copy without end.
TEST(CopyFrameInto, ATargetBelowTheSourceIsRefused) {
  rm::RetainedMode rm;
  Ref<rm::Frame> source = rm.CreateFrame(nullptr);
  source->SetName("Source");
  Ref<rm::Frame> middle = rm.CreateFrame(source.get());
  Ref<rm::Frame> below = rm.CreateFrame(middle.get());
  below->SetName("Below");
  // The first argument is the lower frame: below has source as an ancestor, not the other way
  // round.
  EXPECT_TRUE(IsAncestor(below.get(), source.get()));
  EXPECT_FALSE(IsAncestor(source.get(), below.get()));

  // Copying into a frame below the source, or into the source itself, must change neither frame:
  // the names stay and no children are added.
  CopyFrameInto(below.get(), source.get(), true);
  CopyFrameInto(source.get(), source.get(), true);
  EXPECT_EQ(below->GetName(), "Below");
  EXPECT_TRUE(below->GetChildren().empty());
  EXPECT_EQ(source->GetName(), "Source");
  EXPECT_EQ(source->GetChildren().size(), 1u);
}

TEST(CopyFrameInto, CopiesTransformNameBuildersAndChildren) {
  rm::RetainedMode rm;
  Ref<rm::Frame> source = rm.CreateFrame(nullptr);
  source->SetName("Tool");
  // A rotation followed by a translation gives a transform that is neither identity nor a plain
  // offset, so the equality check on the copy covers both parts.
  source->AddRotation(rm::CombineType::Replace, {0, 0, 1}, 0.5f);
  source->AddTranslation(rm::CombineType::After, {4, 5, 6});
  Ref<rm::MeshBuilder> insert = Triangle(rm, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  insert->SetName("Insert");
  source->AddVisual(insert);
  source->AddLight(rm.CreateLightRGB(rm::LightType::Point, 1, 1, 1));
  Ref<rm::Frame> holder = rm.CreateFrame(source.get());
  holder->SetName("Holder");
  holder->AddTranslation(rm::CombineType::Replace, {0, 0, 7});
  // The same builder sits in both the source and its child frame.
  holder->AddVisual(insert);

  // With copy true the builders are cloned and renamed with a _clone suffix; with copy false the
  // same builder object is shared. Child frames are cloned in both modes, and lights are left
  // behind in both.
  for (const bool copy : {true, false}) {
    SCOPED_TRACE(copy ? "paste copy" : "paste reference");
    Ref<rm::Frame> target = rm.CreateFrame(nullptr);
    CopyFrameInto(target.get(), source.get(), copy);
    EXPECT_EQ(target->GetName(), "Tool_clone");
    EXPECT_EQ(target->GetTransform(), source->GetTransform());
    EXPECT_TRUE(target->GetLights().empty()) << "lights are not copied";
    ASSERT_EQ(target->GetVisuals().size(), 1u);
    const rm::Object* visual = target->GetVisuals()[0].get();
    if (copy) {
      EXPECT_NE(visual, insert.get());
      EXPECT_EQ(visual->GetName(), "Insert_clone");
      EXPECT_EQ(static_cast<const rm::MeshBuilder*>(visual)->vertices, insert->vertices);
    } else {
      EXPECT_EQ(visual, insert.get());
    }
    ASSERT_EQ(target->GetChildren().size(), 1u);
    const rm::Frame& clone = *target->GetChildren()[0];
    EXPECT_NE(&clone, holder.get());
    EXPECT_EQ(clone.GetName(), "Holder_clone");
    EXPECT_EQ(clone.GetTransform(), holder->GetTransform());
    ASSERT_EQ(clone.GetVisuals().size(), 1u);
  }
  EXPECT_EQ(insert->GetName(), "Insert") << "the source keeps its names";
  // The source still has its one child, so copying leaves the holder in place.
  EXPECT_EQ(source->GetChildren().size(), 1u);
}

TEST(FrameBox, TheBoxOfTheSubtreeInTheFrameCoordinates) {
  rm::RetainedMode rm;
  Ref<rm::Frame> frame = rm.CreateFrame(nullptr);
  // The frame's own offset is left out of its box, but the child's offset of 5 along z is applied:
  // x runs from -2 to 1, y from 0 to 1 and z from 0 to 5.
  frame->AddTranslation(rm::CombineType::Replace, {100, 100, 100}); // not part of its own box
  frame->AddVisual(Triangle(rm, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  Ref<rm::Frame> child = rm.CreateFrame(frame.get());
  child->AddTranslation(rm::CombineType::Replace, {0, 0, 5});
  child->AddVisual(Triangle(rm, {0, 0, 0}, {-2, 0, 0}, {0, 1, 0}));
  rm::Box box;
  ASSERT_EQ(FrameBox(frame.get(), box), rm::D3DRM_OK);
  ExpectNear(box.min, {-2, 0, 0});
  ExpectNear(box.max, {1, 1, 5});
  // Null gives D3DRMERR_BADVALUE; a frame with no visuals gives D3DRMERR_NOTFOUND, since there is
  // no box to report.
  EXPECT_EQ(FrameBox(nullptr, box), rm::D3DRMERR_BADVALUE);
  Ref<rm::Frame> empty = rm.CreateFrame(nullptr);
  EXPECT_EQ(FrameBox(empty.get(), box), rm::D3DRMERR_NOTFOUND);
}

// Device target whose Present does nothing, so a device and viewport can be built without any
// display.
class NoTarget : public rm::DeviceTarget {
public:
  void Present(rm::Device&) override {}
};

// A camera in a scene, seen through a 64 x 48 pixel viewport.
struct ViewRig {
  // Members are built in the order they are declared, so rm, target, root and camera exist before
  // this body creates the 64 x 48 device and a viewport on the camera.
  ViewRig() {
    EXPECT_EQ(rm.CreateDevice(&target, nullptr, 64, 48, device), rm::D3DRM_OK);
    EXPECT_EQ(rm.CreateViewport(device.get(), camera.get(), 0, 0, 64, 48, viewport), rm::D3DRM_OK);
  }
  rm::RetainedMode rm;
  NoTarget target;
  Ref<rm::Frame> root = rm.CreateFrame(nullptr);
  Ref<rm::Frame> camera = rm.CreateFrame(root.get());
  Ref<rm::Device> device;
  Ref<rm::Viewport> viewport;
};

// Every preset looks at the box centre from r + s away, along its direction with its up vector.
TEST(ViewBox, TheEightPresetsLookAtTheCentreFromTheirSides) {
  // d is (40, 40, 30) and the centre is min + d / 2 = (10, 0, 15); s = |d| = sqrt(4100), about
  // 64.03.
  const rm::Box box{{-10, -20, 0}, {30, 20, 30}};
  const Vector d = box.max - box.min;
  const Vector centre{10, 0, 15};
  const struct {
    int preset;
    Vector direction, up;
  } rows[] = {
      {1, d * -1, {0, 0, 1}},      {2, {-1, 0, 0}, {0, 0, 1}}, {3, {0, -1, 0}, {0, 0, 1}},
      {4, {0, 0, -1}, {0, -1, 0}}, {5, d, {0, 0, 1}},          {6, {1, 0, 0}, {0, 0, 1}},
      {7, {0, 1, 0}, {0, 0, 1}},   {8, {0, 0, 1}, {0, 1, 0}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(ViewPresetCaption(row.preset));
    // A fresh rig for each row, so every preset starts from the same untouched camera and
    // viewport.
    ViewRig rig;
    ViewBox(box, *rig.viewport, row.preset);
    const float s = rm::Length(d);
    // r is the distance derived from the viewport's front plane and field; the camera is expected
    // r + s back from the centre.
    const float r = s * rig.viewport->GetFront() / (2 * rig.viewport->GetField());
    Vector direction, up;
    rig.camera->GetOrientation(rig.root.get(), direction, up);
    ExpectNear(direction, rm::Normalized(row.direction));
    // Up is the preset's up made square to the direction.
    const rm::Vector facing = rm::Normalized(row.direction);
    ExpectNear(up, rm::Normalized(row.up - facing * rm::Dot(row.up, facing)));
    // A wider tolerance here, because the position lies more than 64 units from the origin and
    // carries more rounding.
    ExpectNear(rig.camera->GetPosition(rig.root.get()),
               centre - rm::Normalized(row.direction) * (r + s), 1e-2f);
  }
}

TEST(ViewBox, ForPresetOneTheCameraSitsOnTheMaximumSide) {
  ViewRig rig;
  // For preset 1 the view direction is -d, so the camera sits beyond the maximum corner: with a
  // 10-unit cube s / sqrt(3) is 10, so each coordinate is 5 + (r + s) / sqrt(3), which is above
  // 15.
  ViewBox({{0, 0, 0}, {10, 10, 10}}, *rig.viewport, 1);
  const Vector at = rig.camera->GetPosition(rig.root.get());
  EXPECT_GT(at.x, 10);
  EXPECT_GT(at.y, 10);
  EXPECT_GT(at.z, 10);
}

TEST(ViewBox, AnEmptyBoxCountsAsSizeOneAndKeepsTheOrientation) {
  ViewRig rig;
  rig.camera->SetOrientation(rig.root.get(), {0, 0, 1}, {0, 1, 0});
  // With a zero-size box s counts as 1, and the camera keeps its +z direction instead of taking
  // preset 1's, so it sits r + 1 before the centre along z.
  ViewBox({{5, 5, 5}, {5, 5, 5}}, *rig.viewport, 1);
  Vector direction, up;
  rig.camera->GetOrientation(rig.root.get(), direction, up);
  ExpectNear(direction, {0, 0, 1});
  const float r = 1 * rig.viewport->GetFront() / (2 * rig.viewport->GetField());
  ExpectNear(rig.camera->GetPosition(rig.root.get()), {5, 5, 5 - (r + 1)});
}

TEST(ViewBox, TheBackPlaneGrowsToHoldTheBox) {
  ViewRig rig;
  rig.viewport->SetBack(3333);
  // s is 2000 and the box's far side lies r + 2s from the camera, so the back plane must grow to
  // 4000 + r.
  ViewBox({{0, 0, 0}, {0, 0, 2000}}, *rig.viewport, 2);
  const float r = 2000 * rig.viewport->GetFront() / (2 * rig.viewport->GetField());
  EXPECT_FLOAT_EQ(rig.viewport->GetBack(), 4000 + r);

  ViewRig small;
  small.viewport->SetBack(3333);
  ViewBox({{0, 0, 0}, {0, 0, 10}}, *small.viewport, 2);
  EXPECT_FLOAT_EQ(small.viewport->GetBack(), 3333) << "never shrinks";

  ViewRig flat;
  flat.viewport->SetProjection(rm::ProjectionType::Orthographic);
  // In orthographic projection the field becomes half the box size: 10 / 2 = 5.
  ViewBox({{0, 0, 0}, {0, 0, 10}}, *flat.viewport, 2);
  EXPECT_FLOAT_EQ(flat.viewport->GetField(), 5);
}

TEST(ViewFrame, TheBoxIsTakenInWorldCoordinates) {
  ViewRig rig;
  // The part is offset by 100 along x, so only a box taken in world coordinates puts the camera
  // beyond x = 100.
  Ref<rm::Frame> part = rig.rm.CreateFrame(rig.root.get());
  part->AddTranslation(rm::CombineType::Replace, {100, 0, 0});
  part->AddVisual(Triangle(rig.rm, {-1, -1, 0}, {1, -1, 0}, {0, 1, 0}));
  ASSERT_EQ(ViewFrame(part.get(), *rig.viewport, 2), rm::D3DRM_OK);
  const Vector at = rig.camera->GetPosition(rig.root.get());
  EXPECT_GT(at.x, 100) << "behind the part along +x, looking down −x";
  EXPECT_NEAR(at.y, 0, 1e-3f);
  Ref<rm::Frame> empty = rig.rm.CreateFrame(rig.root.get());
  // An empty frame gives D3DRMERR_NOTFOUND, and the camera must stay where the last view put it.
  EXPECT_EQ(ViewFrame(empty.get(), *rig.viewport, 2), rm::D3DRMERR_NOTFOUND);
  ExpectNear(rig.camera->GetPosition(rig.root.get()), at);
}

// Two squares, one behind the other, both covering the viewport's centre; the camera looks down
// +z from the origin.
TEST(PickFace, TheNearestOfOverlappingFacesAndNothingOutside) {
  ViewRig rig;
  // The camera looks down +z from the origin with y up, so both squares lie straight ahead of it.
  rig.camera->SetOrientation(rig.root.get(), {0, 0, 1}, {0, 1, 0});
  Ref<rm::Frame> frame = rig.rm.CreateFrame(rig.root.get());
  Ref<rm::MeshBuilder> builder = rig.rm.CreateMeshBuilder();
  builder->vertices = {{-1, -1, 20}, {1, -1, 20}, {1, 1, 20}, {-1, 1, 20},
                       {-1, -1, 10}, {1, -1, 10}, {1, 1, 10}, {-1, 1, 10}};
  // The far square is at z = 20 and the near one at z = 10; pixel (32, 24) is the centre of the 64
  // x 48 viewport.
  Ref<rm::Face> far = builder->AddFace({0, 1, 2, 3});
  Ref<rm::Face> near = builder->AddFace({4, 5, 6, 7});
  EXPECT_EQ(PickFace(*rig.viewport, *frame, *builder, 32, 24), near);
  // Either order: the depth decides, not the position in the list.
  Ref<rm::MeshBuilder> reversed = rig.rm.CreateMeshBuilder();
  reversed->vertices = builder->vertices;
  Ref<rm::Face> nearFirst = reversed->AddFace({4, 5, 6, 7});
  reversed->AddFace({0, 1, 2, 3});
  EXPECT_EQ(PickFace(*rig.viewport, *frame, *reversed, 32, 24), nearFirst);
  // Pixel (1, 1) is near a corner and outside both squares, so no face is returned.
  EXPECT_FALSE(PickFace(*rig.viewport, *frame, *builder, 1, 1));
  // Moving the frame moves the faces: its transform is part of the test.
  frame->AddTranslation(rm::CombineType::Replace, {100, 0, 0});
  EXPECT_FALSE(PickFace(*rig.viewport, *frame, *builder, 32, 24));
  (void)far;
}

TEST(RotateBuilder, KeepsDistancesAndTheAxisFixed) {
  rm::RetainedMode rm;
  Ref<rm::MeshBuilder> builder = rm.CreateMeshBuilder();
  builder->vertices = {{0, 0, 5}, {3, 0, 0}, {1, 2, 3}, {0, 0, 0}};
  const auto before = builder->vertices;
  // A quarter turn about z takes (3, 0, 0) to (0, 3, 0); (0, 0, 5) lies on the axis and stays, as
  // does the origin, and (1, 2, 3) is checked only for its length.
  RotateBuilder(*builder, {0, 0, 1}, float(M_PI / 2));
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_NEAR(rm::Length(builder->vertices[i]), rm::Length(before[i]), 1e-4f) << i;
  }
  ExpectNear(builder->vertices[0], {0, 0, 5});
  ExpectNear(builder->vertices[1], {0, 3, 0});
  ExpectNear(builder->vertices[3], {0, 0, 0});

  const auto turned = builder->vertices;
  RotateBuilder(*builder, {1, -1, 0}, 0); // components summing to 0 and no angle: untouched
  EXPECT_EQ(builder->vertices, turned);
}

} // namespace
} // namespace kinora::scene
