// The objects of the retained-mode layer: counting and destroy callbacks, names, the frame
// hierarchy, transforms relative to other frames, and motion by Tick.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "kinora/rm/result.h"
#include "kinora/rm/retained_mode.h"

namespace kinora::rm {
namespace {

void ExpectNear(Vector actual, Vector expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4) << "x";
  EXPECT_NEAR(actual.y, expected.y, 1e-4) << "y";
  EXPECT_NEAR(actual.z, expected.z, 1e-4) << "z";
}

TEST(ResultCodes, FollowTheNameTableIndexes) {
  EXPECT_EQ(D3DRMERR_BADFILE, 0x88760314u);
  EXPECT_EQ(D3DRMERR_BADOBJECT, 0x88760005u + 776);
  EXPECT_EQ(D3DRMERR_NOTDONEYET, 0x88760005u + 781);
  EXPECT_EQ(D3DRMERR_UNABLETOEXECUTE, 0x88760005u + 788);
}

TEST(Objects, ClassNamesOfEveryKind) {
  RetainedMode rm;
  EXPECT_STREQ(rm.CreateFrame(nullptr)->GetClassName(), "Frame");
  EXPECT_STREQ(rm.CreateMeshBuilder()->GetClassName(), "Builder");
  EXPECT_STREQ(Create<Face>()->GetClassName(), "Face");
  EXPECT_STREQ(rm.CreateLightRGB(LightType::Spot, 1, 1, 1)->GetClassName(), "Light");
  EXPECT_STREQ(rm.CreateMaterial(2)->GetClassName(), "Material");
  EXPECT_STREQ(Create<Texture>("a.bmp")->GetClassName(), "Texture");
}

// The last reference runs the callbacks in order, with the object's data still readable; a
// callback that takes and drops a reference of its own does not destroy the object twice.
TEST(Objects, DestroyCallbacksRunOnceAtTheLastRelease) {
  std::vector<std::string> calls;
  struct Probe {
    std::vector<std::string>* calls;
    std::string tag;
  };
  const auto callback = [](Object* object, void* argument) {
    auto* probe = static_cast<Probe*>(argument);
    Ref<Object> extra = object; // taken and dropped while the object is going away
    probe->calls->push_back(probe->tag + ":" + object->GetName() + ":" +
                            std::to_string(object->GetAppData()));
  };
  Probe first{&calls, "first"}, second{&calls, "second"}, removed{&calls, "removed"};
  {
    Ref<MeshBuilder> builder = Create<MeshBuilder>();
    builder->SetName("Part");
    builder->SetAppData(42);
    builder->AddDestroyCallback(callback, &first);
    builder->AddDestroyCallback(callback, &removed);
    builder->AddDestroyCallback(callback, &second);
    EXPECT_TRUE(builder->DeleteDestroyCallback(callback, &removed));
    EXPECT_FALSE(builder->DeleteDestroyCallback(callback, &removed));
    Ref<Object> other = builder;
    builder.reset();
    EXPECT_TRUE(calls.empty()) << "a reference is still held";
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"first:Part:42", "second:Part:42"}));
}

TEST(Objects, NamedObjectIsTheOldestLivingOne) {
  RetainedMode rm;
  Ref<Object> found;
  EXPECT_EQ(rm.GetNamedObject("Twin", found), D3DRMERR_NOTFOUND);
  Ref<Frame> first = rm.CreateFrame(nullptr);
  first->SetName("Twin");
  Ref<MeshBuilder> second = rm.CreateMeshBuilder();
  second->SetName("Twin");
  ASSERT_EQ(rm.GetNamedObject("Twin", found), D3DRM_OK);
  EXPECT_EQ(found.get(), first.get());
  found.reset();
  first.reset();
  ASSERT_EQ(rm.GetNamedObject("Twin", found), D3DRM_OK);
  EXPECT_EQ(found.get(), second.get());
}

TEST(Frames, ChildrenMoveBetweenParentsAndCyclesAreRefused) {
  RetainedMode rm;
  Ref<Frame> scene = rm.CreateFrame(nullptr);
  Ref<Frame> a = rm.CreateFrame(scene.get());
  Ref<Frame> b = rm.CreateFrame(a.get());
  EXPECT_EQ(b->GetScene(), scene.get());
  EXPECT_FALSE(b->AddChild(scene)) << "an ancestor under its descendant";
  EXPECT_FALSE(a->AddChild(a));
  EXPECT_TRUE(scene->AddChild(b));
  EXPECT_EQ(b->GetParent(), scene.get());
  EXPECT_TRUE(a->GetChildren().empty());
  EXPECT_TRUE(scene->DeleteChild(b.get()));
  EXPECT_EQ(b->GetParent(), nullptr);
  EXPECT_FALSE(scene->DeleteChild(b.get()));
}

// Row vectors: Before applies the new matrix first, After last, Replace alone.
TEST(Frames, TransformsCombineBeforeAfterAndReplace) {
  const Matrix scale = Matrix::Scale({2, 2, 2});
  const Matrix move = Matrix::Translation({1, 0, 0});
  struct Case {
    CombineType combine;
    Vector expected; // of the local point (1, 0, 0) after scale, then `combine` move
  } cases[] = {
      {CombineType::Before, {4, 0, 0}},  // (p + 1) * 2
      {CombineType::After, {3, 0, 0}},   // p * 2 + 1
      {CombineType::Replace, {2, 0, 0}}, // p + 1
  };
  for (const Case& c : cases) {
    Ref<Frame> frame = Create<Frame>();
    frame->AddTransform(CombineType::Replace, scale);
    frame->AddTransform(c.combine, move);
    ExpectNear(frame->Transform({1, 0, 0}), c.expected);
    ExpectNear(frame->InverseTransform(c.expected), {1, 0, 0});
  }
}

TEST(Frames, PositionAndOrientationRelativeToAnotherFrame) {
  RetainedMode rm;
  Ref<Frame> scene = rm.CreateFrame(nullptr);
  Ref<Frame> turned = rm.CreateFrame(scene.get());
  // Turned a quarter about y (its z axis along the world's x) and moved to (10, 0, 0).
  turned->AddRotation(CombineType::Replace, {0, 1, 0}, std::numbers::pi_v<float> / 2);
  turned->AddTranslation(CombineType::After, {10, 0, 0});
  Ref<Frame> child = rm.CreateFrame(turned.get());
  child->SetPosition(scene.get(), {10, 5, 3});
  ExpectNear(child->GetPosition(scene.get()), {10, 5, 3});
  ExpectNear(child->GetPosition(turned.get()), {-3, 5, 0});

  ASSERT_TRUE(child->SetOrientation(scene.get(), {0, 0, 1}, {0, 1, 0}));
  Vector direction, up;
  child->GetOrientation(scene.get(), direction, up);
  ExpectNear(direction, {0, 0, 1});
  ExpectNear(up, {0, 1, 0});
  child->GetOrientation(turned.get(), direction, up);
  ExpectNear(direction, {-1, 0, 0});
  EXPECT_FALSE(child->SetOrientation(scene.get(), {0, 1, 0}, {0, 2, 0})) << "parallel axes";

  Ref<Frame> target = rm.CreateFrame(scene.get());
  target->SetPosition(scene.get(), {10, 5, -7});
  ASSERT_TRUE(child->LookAt(target.get(), scene.get()));
  child->GetOrientation(scene.get(), direction, up);
  ExpectNear(direction, {0, 0, -1});
}

TEST(Frames, TickTurnsAndMovesTheScenes) {
  RetainedMode rm;
  Ref<Frame> scene = rm.CreateFrame(nullptr);
  Ref<Frame> spinner = rm.CreateFrame(scene.get());
  spinner->SetPosition(scene.get(), {5, 0, 0});
  spinner->SetRotation(scene.get(), {0, 0, 1}, std::numbers::pi_v<float> / 4);
  Ref<Frame> mover = rm.CreateFrame(scene.get());
  mover->SetVelocity(scene.get(), {1, 2, 0}, false);
  rm.Tick(2);
  ExpectNear(spinner->GetPosition(scene.get()), {5, 0, 0});
  // A quarter turn about z in two units of time: the local x axis now points along y.
  ExpectNear(spinner->Transform({1, 0, 0}), {5, 1, 0});
  ExpectNear(mover->GetPosition(scene.get()), {2, 4, 0});
  scene.reset(); // a released scene is no longer moved
  rm.Tick(1);
  ExpectNear(mover->GetPosition(nullptr), {2, 4, 0});
}

TEST(Lights, EnableFrameIsForgottenWhenTheFrameGoes) {
  RetainedMode rm;
  Ref<Light> light = rm.CreateLightRGB(LightType::ParallelPoint, 0.5f, 0.5f, 0.5f);
  {
    Ref<Frame> frame = rm.CreateFrame(nullptr);
    frame->AddLight(light);
    light->SetEnableFrame(frame.get());
    EXPECT_EQ(light->GetEnableFrame(), frame.get());
  }
  EXPECT_EQ(light->GetEnableFrame(), nullptr);
  EXPECT_EQ(light->GetRange(), 256.0f);
  light->SetConstantAttenuation(1);
  light->SetLinearAttenuation(0.5f);
  light->SetRange(10);
  EXPECT_FLOAT_EQ(light->Attenuation(2), 0.5f);
  EXPECT_EQ(light->Attenuation(11), 0.0f) << "beyond the range";
  light->SetType(LightType::Directional);
  EXPECT_EQ(light->Attenuation(11), 1.0f) << "a directional light has no position";
}

TEST(MeshBuilders, FacesOutOfRangeAreRefusedAndTheBoxSpansTheVertices) {
  RetainedMode rm;
  Ref<MeshBuilder> builder = rm.CreateMeshBuilder();
  EXPECT_FALSE(builder->GetBox());
  builder->vertices = {{0, 0, 0}, {1, 0, -2}, {0, 3, 0}};
  builder->normals = {{0, 0, 1}};
  EXPECT_TRUE(builder->AddFace({0, 1, 2}, {0, 0, 0}));
  EXPECT_FALSE(builder->AddFace({0, 1, 3}));
  EXPECT_FALSE(builder->AddFace({0, 1}));
  EXPECT_FALSE(builder->AddFace({0, 1, 2}, {0, 0}));
  EXPECT_FALSE(builder->AddFace({0, -1, 2}));
  ASSERT_EQ(builder->faces.size(), 1u);
  builder->Translate({1, 1, 1});
  const auto box = builder->GetBox();
  ASSERT_TRUE(box);
  ExpectNear(box->min, {1, 1, -1});
  ExpectNear(box->max, {2, 4, 1});
}

// A reader fills the compact store; the face objects made from it on first use carry the same
// corners, normals and looks, a face added afterwards follows them, and the accessors answer
// alike before and after. A texture replaced in the store reaches every face of that look.
TEST(MeshBuilders, CompactFacesBecomeTheSameFaceObjects) {
  RetainedMode rm;
  Ref<MeshBuilder> builder = rm.CreateMeshBuilder();
  builder->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  builder->normals = {{0, 0, 1}, {0, 0, -1}};
  Ref<Material> shiny = rm.CreateMaterial(7);
  Ref<Texture> wood = Create<Texture>("wood.bmp");
  FaceList& faces = builder->faces;
  const auto plain = faces.AddLook({});
  const auto red = faces.AddLook({{1, 0, 0, 1}, shiny, wood});
  const std::vector<int> corners{0, 1, 2, 1, 3, 2, 0, 1, 3, 2};
  const std::vector<int> normals{0, 0, 0, 1, 1, 1, 1};
  faces.AppendFace(std::span(corners).subspan(0, 3), std::span(normals).subspan(0, 3), red);
  faces.AppendFace(std::span(corners).subspan(3, 3), {}, plain, true, false);
  faces.AppendFace(std::span(corners).subspan(6, 4), std::span(normals).subspan(3, 4), red, false,
                   true);
  ASSERT_EQ(faces.size(), 3u);

  Ref<Texture> loaded = Create<Texture>("wood.bmp", Image{1, 1, {1, 2, 3, 255}});
  EXPECT_EQ(faces.Textures(), (std::vector<Texture*>{wood.get()}));
  faces.ReplaceTexture(wood.get(), loaded);
  EXPECT_EQ(faces.Textures(), (std::vector<Texture*>{loaded.get()}));

  const auto expectSame = [&](const char* when) {
    SCOPED_TRACE(when);
    const std::vector<std::vector<int>> wantCorners{{0, 1, 2}, {1, 3, 2}, {0, 1, 3, 2}};
    for (std::size_t f = 0; f < wantCorners.size(); ++f) {
      const auto v = faces.FaceVertices(f);
      EXPECT_EQ(std::vector<int>(v.begin(), v.end()), wantCorners[f]) << f;
    }
    EXPECT_TRUE(faces.FaceNormals(1).empty()) << "a face without normals among faces with";
    const auto n = faces.FaceNormals(2);
    EXPECT_EQ(std::vector<int>(n.begin(), n.end()), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(faces.FaceColor(0), (Color{1, 0, 0, 1}));
    EXPECT_EQ(faces.FaceColor(1), (Color{1, 1, 1, 1}));
    EXPECT_EQ(faces.FaceMaterial(2), shiny.get());
    EXPECT_EQ(faces.FaceMaterial(1), nullptr);
    EXPECT_EQ(faces.FaceTexture(2), loaded.get());
    EXPECT_TRUE(faces.FaceWrapU(1));
    EXPECT_FALSE(faces.FaceWrapV(1));
    EXPECT_TRUE(faces.FaceWrapV(2));
  };
  expectSame("compact");
  const Ref<Face> first = faces[0]; // makes the objects
  EXPECT_EQ(first->vertices, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(first->texture.get(), loaded.get());
  expectSame("objects");
  EXPECT_EQ(faces[0].get(), first.get()) << "made once";

  first->color = {0, 1, 0, 1};
  EXPECT_EQ(faces.FaceColor(0), (Color{0, 1, 0, 1}));
  faces.AppendFace(std::span(corners).subspan(0, 3), {}, plain);
  EXPECT_TRUE(builder->AddFace({3, 2, 1}));
  ASSERT_EQ(faces.size(), 5u);
  EXPECT_EQ(faces[3]->vertices, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(faces[4]->vertices, (std::vector<int>{3, 2, 1}));
}

} // namespace
} // namespace kinora::rm
