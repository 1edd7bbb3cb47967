// The scene and frame files: their exact texts (golden files made from the fixture lit_scene.x),
// round trips of frames, meshes, lights of all five types and wraps, what the writers refuse,
// a failed save, and the loader's refusals.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "kinora/info/scene_report.h"
#include "kinora/rm/retained_mode.h"
#include "kinora/scene/scene_files.h"
#include "kinora/scene/wraps.h"
#include "tests/support/external_readers.h"
#include "tests/support/golden.h"
#include "tests/support/scratch_folder.h"

namespace kinora::scene {
namespace {

using rm::Ref;

namespace fs = std::filesystem;
using turnsim::testing::ExpectMatchesGolden;
using turnsim::testing::ReadWholeFile;
using turnsim::testing::ScratchFolder;
using turnsim::testing::WriteWholeFile;

constexpr unsigned kAllOptions = 31;

const std::string kFixture = std::string(TEST_FIXTURES) + "/lit_scene.x";

// The kinora-info description of a loaded scene, which names every frame, mesh, light and wrap
// with its values.
std::string Describe(const rm::Frame& loadFrame, const SceneLoadReport& report) {
  std::ostringstream out;
  info::WriteSceneReport(out, loadFrame, report, std::nullopt);
  return out.str();
}

struct Loaded {
  Ref<rm::Frame> frame = rm::Create<rm::Frame>();
  SceneLoadReport report;
  rm::Result result = rm::D3DRM_OK;
  const rm::Frame& scene() const { return info::SceneFrameOf(*frame); }
};

Loaded Load(const std::string& file) {
  Loaded loaded;
  loaded.result = LoadSceneFile(loaded.frame.get(), file, nullptr, &loaded.report);
  return loaded;
}

// The fixture's texture beside a scene written into `folder`.
void CopyTexture(const ScratchFolder& folder) {
  fs::copy_file(fs::path(TEST_FIXTURES) / "wood.bmp", folder / "wood.bmp");
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

TEST(SceneText, GoldenTextsOfTheFixture) {
  const Loaded loaded = Load(kFixture);
  ASSERT_EQ(loaded.result, rm::D3DRM_OK) << loaded.report.reader.error;
  ASSERT_EQ(loaded.scene().GetName(), "Room");
  ExpectMatchesGolden(SceneText(loaded.scene(), kAllOptions), "lit_scene_templates.x");
  ExpectMatchesGolden(SceneText(loaded.scene(), kAllOptions & ~rm::kXSaveTemplates), "lit_scene.x");
  ExpectMatchesGolden(FrameText(loaded.scene(), kAllOptions), "lit_frame_templates.x");
}

// The layout rules, checked on their own: the order of the parts, the identity transform, a
// shared builder defined once and referenced twice, and the second builder named Box written in
// full under a name of its own.
TEST(SceneText, LayoutOfAScene) {
  const Loaded loaded = Load(kFixture);
  ASSERT_EQ(loaded.result, rm::D3DRM_OK);
  const std::string text = SceneText(loaded.scene(), kAllOptions);
  ASSERT_EQ(text.rfind("xof 0302txt 0064\ntemplate Header {\n <3D82AB43-62DA-11cf-AB39-", 0), 0u);
  const std::size_t own = text.find("#Templates for Daltrex\ntemplate QL_Light {\n");
  const std::size_t header = text.find("template Frame {\n <3D82AB46-62DA-11cf-AB39-0020AF71E433>\n"
                                       " [...]\n}\n\n#Templates for Daltrex\n");
  const std::size_t data = text.find("}\n\nHeader {1; 0; 1;}\nMesh Box {\n");
  const std::size_t additional = text.find("}\n#Additional data for Daltrex:\nQL_Light Fill {\n");
  ASSERT_NE(own, std::string::npos);
  ASSERT_NE(header, std::string::npos);
  ASSERT_NE(data, std::string::npos);
  ASSERT_NE(additional, std::string::npos);
  EXPECT_LT(own, data);
  EXPECT_LT(data, additional);
  EXPECT_NE(text.find("Frame Room {\nFrameTransformMatrix {\n"
                      "1.00000,0.00000,0.00000,0.00000,\n"
                      "0.00000,1.00000,0.00000,0.00000,\n"
                      "0.00000,0.00000,1.00000,0.00000,\n"
                      "0.00000,0.00000,0.00000,1.00000;;\n}\n{Box}\n"),
            std::string::npos);
  EXPECT_NE(text.find("1.25000,-2.00000,3333.00,1.00000;;\n"), std::string::npos);
  EXPECT_EQ(Count(text, "Mesh Box {"), 1u);
  EXPECT_EQ(Count(text, "{Box}\n"), 2u);
  EXPECT_EQ(Count(text, "Mesh Box_2 {"), 1u);
  EXPECT_EQ(Count(text, "{Box_2}\n"), 1u);
  EXPECT_EQ(Count(text, "\nMesh {"), 1u) << "the unnamed mesh, in full inside its frame";
  // The own records come last: five lights, then the wrap.
  EXPECT_EQ(Count(text.substr(additional), "QL_Light "), 5u);
  EXPECT_EQ(text.substr(text.rfind("QL_Wrap Box {")),
            "QL_Wrap Box {\n \"Room\";\n 1;\n 0.00000; 0.00000; 0.00000;;\n"
            " 0.00000; 0.00000; 1.00000;;\n 0.00000; 1.00000; 0.00000;;\n"
            " 0.00000; 0.00000;\n 1.00000; 1.00000;\n}\n");

  const std::string frame = FrameText(loaded.scene(), kAllOptions & ~rm::kXSaveTemplates);
  EXPECT_EQ(frame.rfind("xof 0302txt 0064\nHeader {1; 0; 1;}\nMesh Box {\n", 0), 0u);
  EXPECT_EQ(frame.find("QL_"), std::string::npos);
  EXPECT_EQ(frame.find("Daltrex"), std::string::npos);
}

// The fixture saved and loaded again describes the same scene: frames and transforms, meshes with
// their normals, colours, materials and textures, five lights of the five types with their enable
// frame, and the wrap with the texture coordinates it computes.
TEST(SceneFiles, TheFixtureSurvivesSaveAndLoad) {
  ScratchFolder folder;
  CopyTexture(folder);
  const Loaded first = Load(kFixture);
  ASSERT_EQ(first.result, rm::D3DRM_OK);
  ASSERT_EQ(SaveSceneFile(&first.scene(), (folder / "saved.x").string(), kAllOptions),
            rm::D3DRM_OK);
  const Loaded second = Load((folder / "saved.x").string());
  ASSERT_EQ(second.result, rm::D3DRM_OK) << second.report.reader.error;
  std::string before = Describe(*first.frame, first.report);
  std::string after = Describe(*second.frame, second.report);
  // The second Box keeps its geometry under a name of its own.
  ASSERT_EQ(Count(after, "\"Box_2\""), 2u) << "the mesh and its frame's visual";
  for (std::size_t at; (at = after.find("\"Box_2\"")) != std::string::npos;) {
    after.replace(at, 7, "\"Box\"");
  }
  EXPECT_EQ(before, after);

  std::vector<rm::LightType> types;
  for (const rm::Frame* frame :
       std::vector<const rm::Frame*>{&second.scene(), second.scene().GetChildren()[0].get(),
                                     second.scene().GetChildren()[1].get()}) {
    for (const auto& light : frame->GetLights()) {
      types.push_back(light->GetType());
      if (light->GetType() == rm::LightType::Spot) {
        ASSERT_TRUE(light->GetEnableFrame());
        EXPECT_EQ(light->GetEnableFrame()->GetName(), "Shelf");
      }
    }
  }
  std::sort(types.begin(), types.end());
  EXPECT_EQ(types, (std::vector<rm::LightType>{rm::LightType::Ambient, rm::LightType::Point,
                                               rm::LightType::Spot, rm::LightType::Directional,
                                               rm::LightType::ParallelPoint}));
}

// Built in code: what the file cannot carry. A spot light keeps all but its umbra, which returns
// to the default; a light of an unnamed frame is lost; wraps of the four types come back with
// their values and reference frames.
TEST(SceneFiles, LightsAndWrapsBuiltInCode) {
  ScratchFolder folder;
  rm::RetainedMode rm;
  Ref<rm::Frame> scene = rm.CreateFrame(nullptr);
  scene->SetName("Stage");
  Ref<rm::Frame> unnamed = rm.CreateFrame(scene.get());
  unnamed->AddLight(rm.CreateLightRGB(rm::LightType::Point, 1, 1, 1));
  Ref<rm::Light> spot = rm.CreateLightRGB(rm::LightType::Spot, 0.25f, 0.5f, 0.75f);
  spot->SetName("Spot");
  spot->SetUmbra(0.1f);
  spot->SetPenumbra(0.3f);
  spot->SetRange(12.5f);
  spot->SetConstantAttenuation(0.5f);
  spot->SetLinearAttenuation(0.125f);
  spot->SetQuadraticAttenuation(0.0625f);
  spot->SetEnableFrame(unnamed.get());
  scene->AddLight(spot);
  const rm::WrapType types[] = {rm::WrapType::Flat, rm::WrapType::Cylinder, rm::WrapType::Sphere,
                                rm::WrapType::Chrome};
  for (int i = 0; i < 4; ++i) {
    Ref<rm::MeshBuilder> builder = rm.CreateMeshBuilder();
    builder->SetName("Part" + std::to_string(i));
    builder->vertices = {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
    builder->normals = {{0, 0, -1}};
    builder->AddFace({0, 1, 2}, {0, 0, 0});
    TWrap& wrap = *(AttachAppData(*builder).wrap = std::make_unique<TWrap>());
    wrap.type = types[i];
    wrap.ox = 0.5f * i, wrap.oy = -1, wrap.oz = 2;
    wrap.ou = 0.125f, wrap.ov = 0.25f, wrap.su = 2, wrap.sv = 3;
    wrap.object = builder.get();
    wrap.SetReferenceFrame(i % 2 ? scene.get() : nullptr);
    wrap.ApplyWrap();
    scene->AddVisual(builder);
  }
  const std::vector<rm::TextureCoordinate> chromeCoordinates =
      static_cast<rm::MeshBuilder&>(*scene->GetVisuals()[3]).textureCoordinates;

  const std::string file = (folder / "stage.x").string();
  ASSERT_EQ(SaveSceneFile(scene.get(), file, kAllOptions), rm::D3DRM_OK);
  const std::string text = ReadWholeFile(file);
  EXPECT_EQ(Count(text, "\nQL_Light "), 1u) << "the light of the unnamed frame is not written";
  EXPECT_NE(text.find("QL_Light Spot {\n \"Stage\";\n \"\";\n 2;\n"), std::string::npos)
      << "an unnamed enable frame is written empty";
  scene.reset();
  unnamed.reset();
  spot.reset();

  const Loaded loaded = Load(file);
  ASSERT_EQ(loaded.result, rm::D3DRM_OK);
  const rm::Frame& stage = loaded.scene();
  ASSERT_EQ(stage.GetName(), "Stage");
  ASSERT_EQ(stage.GetLights().size(), 1u);
  const rm::Light& light = *stage.GetLights()[0];
  EXPECT_EQ(light.GetType(), rm::LightType::Spot);
  EXPECT_EQ(light.GetColor(), (rm::Color{0.25f, 0.5f, 0.75f, 1}));
  EXPECT_EQ((std::vector<float>{light.GetConstantAttenuation(), light.GetLinearAttenuation(),
                                light.GetQuadraticAttenuation(), light.GetPenumbra(),
                                light.GetRange(), light.GetUmbra()}),
            (std::vector<float>{0.5f, 0.125f, 0.0625f, 0.3f, 12.5f, rm::Light::kDefaultUmbra}));
  EXPECT_TRUE(stage.GetChildren()[0]->GetLights().empty());
  ASSERT_EQ(stage.GetVisuals().size(), 4u);
  for (int i = 0; i < 4; ++i) {
    const auto& builder = static_cast<const rm::MeshBuilder&>(*stage.GetVisuals()[i]);
    const TAppData* data = AppDataOf(&builder);
    ASSERT_TRUE(data && data->wrap) << i;
    const TWrap& wrap = *data->wrap;
    EXPECT_EQ(wrap.type, types[i]);
    EXPECT_EQ((std::vector<float>{wrap.ox, wrap.oy, wrap.oz, wrap.dx, wrap.dy, wrap.dz, wrap.ux,
                                  wrap.uy, wrap.uz, wrap.ou, wrap.ov, wrap.su, wrap.sv}),
              (std::vector<float>{0.5f * i, -1, 2, 0, 1, 0, 0, 0, 1, 0.125f, 0.25f, 2, 3}))
        << i;
    EXPECT_EQ(wrap.ReferenceFrame(), i % 2 ? &stage : nullptr) << i;
    EXPECT_EQ(builder.textureCoordinates.size(), 3u) << i;
  }
  const auto& chrome = static_cast<const rm::MeshBuilder&>(*stage.GetVisuals()[3]);
  ASSERT_EQ(chrome.textureCoordinates.size(), chromeCoordinates.size());
  for (std::size_t v = 0; v < chromeCoordinates.size(); ++v) {
    EXPECT_FLOAT_EQ(chrome.textureCoordinates[v].u, chromeCoordinates[v].u);
    EXPECT_FLOAT_EQ(chrome.textureCoordinates[v].v, chromeCoordinates[v].v);
  }
}

// assimp, a reader nobody here wrote, takes a saved scene with its templates and own records
// (from a copy without the references inside frames, which it cannot follow): the frames and
// every mesh, split by material, each face with vertices of its own.
TEST(SceneFiles, AssimpReadsASavedScene) {
  if (!turnsim::testing::CommandExists("assimp")) {
    GTEST_SKIP() << "assimp is not installed (scripts/install-deps)";
  }
  ScratchFolder folder;
  const Loaded loaded = Load(kFixture);
  ASSERT_EQ(loaded.result, rm::D3DRM_OK);
  ASSERT_EQ(SaveSceneFile(&loaded.scene(), (folder / "saved.x").string(), kAllOptions),
            rm::D3DRM_OK);
  std::string output;
  const auto counts = turnsim::testing::LoadWithAssimp(folder / "saved.x", output);
  ASSERT_TRUE(counts) << output;
  EXPECT_EQ(counts->meshes, 4) << output;    // Box in two materials, Box_2, the triangle
  EXPECT_EQ(counts->vertices, 39) << output; // 6 × 4 + 4 × 3 + 3
  EXPECT_EQ(counts->faces, 11) << output;
  EXPECT_NE(output.find("Room (mesh"), std::string::npos) << output;
  EXPECT_NE(output.find("Shelf (mesh"), std::string::npos) << output;
  EXPECT_NE(output.find("Lamp"), std::string::npos) << output;
}

// The save options go to the mesh writer: without normals, texture coordinates, materials or
// texture names those parts are left out.
TEST(SceneText, OptionsLeaveMeshPartsOut) {
  const Loaded loaded = Load(kFixture);
  ASSERT_EQ(loaded.result, rm::D3DRM_OK);
  const struct {
    unsigned options;
    const char* absent;
  } rows[] = {{14, "MeshNormals"},
              {13, "MeshTextureCoords"},
              {11, "MeshMaterialList"},
              {7, "TextureFilename"}};
  // Without the templates option, so that the template declarations do not name the parts.
  const unsigned all = rm::kXSaveMeshParts;
  for (const auto& row : rows) {
    EXPECT_EQ(SceneText(loaded.scene(), row.options).find(row.absent), std::string::npos)
        << row.options;
    EXPECT_NE(SceneText(loaded.scene(), all).find(row.absent), std::string::npos) << row.absent;
  }
}

TEST(SaveFiles, RefusalsWriteNothing) {
  ScratchFolder folder;
  Ref<rm::Frame> frame = rm::Create<rm::Frame>();
  const std::string file = (folder / "out.x").string();
  EXPECT_EQ(SaveFrameFile(frame.get(), file, D3DRMXOF_BINARY, kAllOptions),
            rm::D3DRMERR_NOTDONEYET);
  EXPECT_EQ(SaveFrameFile(frame.get(), file, D3DRMXOF_COMPRESSED, kAllOptions),
            rm::D3DRMERR_NOTDONEYET);
  // Without a frame nothing is saved, and that is not a success.
  EXPECT_EQ(SaveFrameFile(nullptr, file, D3DRMXOF_TEXT, kAllOptions), rm::D3DRMERR_BADVALUE);
  EXPECT_EQ(SaveSceneFile(nullptr, file, kAllOptions), rm::D3DRMERR_BADVALUE);
  EXPECT_EQ(SaveSceneFile(frame.get(), "", kAllOptions), rm::D3DRMERR_BADVALUE);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(SaveFrameFile(frame.get(), file, D3DRMXOF_TEXT, kAllOptions), rm::D3DRM_OK);
  EXPECT_EQ(ReadWholeFile(file), FrameText(*frame, kAllOptions));
  EXPECT_EQ(SaveSceneFile(frame.get(), (folder / "missing" / "out.x").string(), kAllOptions),
            rm::D3DRMERR_BADFILE);
}

// In a child process: saves under a file size limit of 2000 bytes; exit status 0 when the save
// failed and left `file` holding `old` with nothing beside it.
int SaveUnderSizeLimit(const rm::Frame& scene, const fs::path& folder, const std::string& file,
                       const std::string& old) {
  ::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{2000, 2000};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  const rm::Result result = SaveSceneFile(&scene, file, kAllOptions);
  const auto entries = std::distance(fs::directory_iterator(folder), fs::directory_iterator());
  return result == rm::D3DRMERR_BADFILE && ReadWholeFile(file) == old && entries == 1 ? 0 : 1;
}

// A save that fails half way (here the file size limit stops the writing) leaves the file that
// was there as it was, and nothing beside it.
TEST(SaveFilesDeathTest, AFailedSaveKeepsTheOldFile) {
  ScratchFolder folder;
  const std::string file = (folder / "scene.x").string();
  const std::string old = "xof 0302txt 0064\nHeader {1; 0; 1;}\n";
  WriteWholeFile(file, old);
  const Loaded loaded = Load(kFixture);
  ASSERT_EQ(loaded.result, rm::D3DRM_OK);
  ASSERT_GT(SceneText(loaded.scene(), kAllOptions).size(), 2000u) << "the limit stops the save";
  EXPECT_EXIT(std::exit(SaveUnderSizeLimit(loaded.scene(), folder.path(), file, old)),
              ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadWholeFile(file), old);
}

TEST(LoadSceneFile, RefusesWhatItCannotLoad) {
  ScratchFolder folder;
  Ref<rm::Frame> frame = rm::Create<rm::Frame>();
  EXPECT_EQ(LoadSceneFile(nullptr, kFixture), rm::D3DRMERR_BADVALUE);
  EXPECT_EQ(LoadSceneFile(frame.get(), ""), rm::D3DRMERR_BADVALUE);
  EXPECT_EQ(LoadSceneFile(frame.get(), (folder / "none.x").string()), rm::D3DRMERR_FILENOTFOUND);
  EXPECT_EQ(LoadSceneFile(frame.get(), folder.path().string()), rm::D3DRMERR_FILENOTFOUND);

  // A mesh whose face names a vertex it does not have: nothing of the file is loaded and the
  // passes do not run.
  folder.Write("broken_mesh.x", "xof 0303txt 0032\nFrame F { Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; "
                                "1; 3; 0,1,3;; } }\n");
  SceneLoadReport report;
  EXPECT_EQ(LoadSceneFile(frame.get(), (folder / "broken_mesh.x").string(), nullptr, &report),
            rm::D3DRMERR_BADFILE);
  EXPECT_EQ(report.load, rm::D3DRMERR_BADFILE);
  EXPECT_NE(report.reader.error.find("names vertex 3 of 3"), std::string::npos)
      << report.reader.error;
  EXPECT_FALSE(report.lightPass);
  EXPECT_TRUE(frame->GetChildren().empty());
  EXPECT_TRUE(frame->GetVisuals().empty());
}

// A light record whose closing brace the records' tokenizer cannot see (a "/" starts a comment
// for it) ends the light pass with D3DRMERR_BADFILE; the standard content and the lights before
// it stay, and the wrap pass does not run.
TEST(LoadSceneFile, ARecordWithoutItsBraceEndsTheLoad) {
  ScratchFolder folder;
  folder.Write("cut_record.x", ReadWholeFile(kFixture) +
                                   "QL_Light Late {\n \"Room\";\n \"\";\n 1;\n 1.0; 0.0; 0.0;;\n"
                                   " 1.0; 1.0; 1.0;;\n 0.5;\n 256.0; /}\n");
  Loaded loaded = Load((folder / "cut_record.x").string());
  EXPECT_EQ(loaded.result, rm::D3DRMERR_BADFILE);
  EXPECT_EQ(loaded.report.load, rm::D3DRM_OK);
  EXPECT_EQ(loaded.report.lightPass, rm::D3DRMERR_BADFILE);
  EXPECT_FALSE(loaded.report.wrapPass);
  ASSERT_EQ(loaded.scene().GetName(), "Room");
  EXPECT_EQ(loaded.scene().GetLights().size(), 2u) << "Fill and Sun, read before it";
  EXPECT_EQ(AppDataOf(loaded.scene().GetVisuals()[0].get()), nullptr);
}

// A plain .x file without own records loads as the .x reader alone loads it: the same frames,
// meshes and nothing more (both written out the same).
TEST(LoadSceneFile, APlainFileLoadsAsTheReaderLoadsIt) {
  ScratchFolder folder;
  CopyTexture(folder);
  std::string text = ReadWholeFile(kFixture);
  text.erase(text.find("#Additional data for Daltrex:"));
  folder.Write("plain.x", text);
  const Loaded loaded = Load((folder / "plain.x").string());
  ASSERT_EQ(loaded.result, rm::D3DRM_OK);
  EXPECT_EQ(loaded.report.lightPass, rm::D3DRM_OK);
  EXPECT_EQ(loaded.report.wrapPass, rm::D3DRM_OK);
  Ref<rm::Frame> alone = rm::Create<rm::Frame>();
  ASSERT_EQ(rm::LoadXText(text, *alone), rm::D3DRM_OK);
  EXPECT_EQ(SceneText(loaded.scene(), kAllOptions),
            SceneText(info::SceneFrameOf(*alone), kAllOptions));
}

// Without a callback the textures are looked for as named, through the search path and beside
// the scene file. One that cannot be loaded keeps its name without an image, the rest of the
// scene loads whole (the passes too), and its failure is the load's result.
TEST(LoadSceneFile, TexturesBesideTheSceneAndTexturesThatFail) {
  ScratchFolder folder;
  CopyTexture(folder);
  folder.Write("garbage.bmp", "BM not a picture");
  const auto scene = [](const std::string& second) {
    return "xof 0303txt 0032\nFrame F {\n Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 2; 3; 0,1,2;, "
           "3; 2,1,0;; MeshMaterialList { 2; 2; 0, 1;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; "
           "TextureFilename { \"WOOD.bmp\"; } } Material { 1;0;0;1;; 0; 0;0;0;; 0;0;0;; "
           "TextureFilename { \"" +
           second +
           "\"; } } } }\n}\nFrame Lamp { }\n#Additional data for Daltrex:\n"
           "QL_Light L {\n \"Lamp\";\n \"\";\n 1;\n 1; 0; 0;;\n 1; 1; 1;;\n 0.5;\n 9;\n}\n";
  };
  folder.Write("found.x", scene("wood.bmp"));
  folder.Write("gone.x", scene("gone.ppm"));
  folder.Write("garbage.x", scene("garbage.bmp"));
  const struct {
    const char* file;
    rm::Result result;
    const char* why; // a part of the reason, for a failure
  } cases[] = {
      {"found.x", rm::D3DRM_OK, ""},
      {"gone.x", rm::D3DRMERR_FILENOTFOUND, "no file \"gone.ppm\""},
      {"garbage.x", rm::D3DRMERR_BADFILE, "garbage.bmp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const Loaded loaded = Load((folder / c.file).string());
    EXPECT_EQ(loaded.result, c.result);
    EXPECT_EQ(loaded.report.textures, c.result);
    ASSERT_EQ(loaded.report.textureFailures.size(), c.result == rm::D3DRM_OK ? 0u : 1u);
    if (c.result != rm::D3DRM_OK) {
      EXPECT_NE(loaded.report.textureFailures[0].find(c.why), std::string::npos)
          << loaded.report.textureFailures[0];
    }
    EXPECT_EQ(loaded.report.wrapPass, rm::D3DRM_OK);
    ASSERT_EQ(loaded.frame->GetChildren().size(), 2u);
    EXPECT_EQ(loaded.frame->GetChildren()[1]->GetLights().size(), 1u);
    const auto& mesh =
        static_cast<const rm::MeshBuilder&>(*loaded.frame->GetChildren()[0]->GetVisuals()[0]);
    const rm::Texture* wood = mesh.faces.FaceTexture(0);
    ASSERT_TRUE(wood);
    EXPECT_EQ(wood->GetFileName(), "WOOD.bmp") << "the name as the file gives it";
    EXPECT_EQ(wood->GetImage().width, 2);
    const rm::Texture* second = mesh.faces.FaceTexture(1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->HasImage(), c.result == rm::D3DRM_OK);
  }
}

// The texture callback is asked once for each texture of the file, and what it gives takes the
// name's place.
TEST(LoadSceneFile, TheTextureCallbackGivesTheTextures) {
  std::vector<std::string> asked;
  const Ref<rm::Texture> wood = rm::Create<rm::Texture>("Textures/WOOD.BMP");
  Ref<rm::Frame> frame = rm::Create<rm::Frame>();
  ASSERT_EQ(LoadSceneFile(frame.get(), kFixture,
                          [&](const std::string& name) {
                            asked.push_back(name);
                            return wood;
                          }),
            rm::D3DRM_OK);
  EXPECT_EQ(asked, (std::vector<std::string>{"wood.bmp"}));
  const auto& box =
      static_cast<const rm::MeshBuilder&>(*info::SceneFrameOf(*frame).GetVisuals()[0]);
  EXPECT_EQ(box.faces[0]->texture, wood);
  EXPECT_FALSE(box.faces[5]->texture);
}

} // namespace
} // namespace kinora::scene
