// The .x text reader and writer: what it reads of the published format, what it refuses, round
// trips of frames and meshes, and every file that turnsim writes for the demo jobs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "kinora/rm/x_file.h"

namespace kinora::rm {
namespace {

const char* const kTriangle = R"(xof 0303txt 0032
// a comment { with a brace
template Mesh {
 <3D82AB44-62DA-11cf-AB39-0020AF71E433>
 DWORD nVertices;
 array Vector vertices[nVertices];
 [...]
}
Header { 1; 0; 1; }
Material Red {
 1.0; 0.0; 0.0; 1.0;;
 5.0;
 1.0; 1.0; 1.0;;
 0.0; 0.0; 0.0;;
 TextureFilename { "wood.bmp"; }
}
Mesh Tri {
 4;
 0.0; 0.0; 0.0;,
 1.0; 0.0; 0.0;,
 0.0; 1.0; 0.0;,
 0.0; 0.0; 1.0;;
 2;
 3; 0, 1, 2;,
 3; 0, 2, 3;;
 MeshNormals {
  1;
  0.0; 0.0; 1.0;;
  2;
  3; 0, 0, 0;,
  3; 0, 0, 0;;
 }
 MeshTextureCoords {
  4;
  0.0; 0.0;,
  1.0; 0.0;,
  0.0; 1.0;,
  0.5; 0.5;;
 }
 MeshMaterialList {
  2;
  1;
  1;;
  Material { 0.0; 0.0; 1.0; 1.0;; 0.0; 0.0; 0.0; 0.0;; 0.0; 0.0; 0.0;; }
  {Red}
 }
 VertexDuplicationIndices { 4; 4; 0, 1, 2, 3; }
}
QL_Light POINT1 {
 "Camera1";
 "";
 1;
}
Frame Top {
 FrameTransformMatrix {
  1.0, 0.0, 0.0, 0.0,
  0.0, 1.0, 0.0, 0.0,
  0.0, 0.0, 1.0, 0.0,
  5.0, 6.0, 7.0, 1.0;;
 }
 {Tri}
 Frame Inner # a comment
 {
  {Tri}
  {Nowhere}
 }
}
)";

TEST(XReader, ReadsTheFormatAndFollowsReferencesByName) {
  Ref<Frame> target = Create<Frame>();
  XLoadReport report;
  ASSERT_EQ(LoadXText(kTriangle, *target, &report), D3DRM_OK) << report.error;
  // Tri is used by the frames, so it is not also a visual of the load frame.
  EXPECT_TRUE(target->GetVisuals().empty());
  ASSERT_EQ(target->GetChildren().size(), 1u);
  const Frame& top = *target->GetChildren()[0];
  EXPECT_EQ(top.GetName(), "Top");
  EXPECT_EQ(top.Transform({0, 0, 0}), (Vector{5, 6, 7}));
  ASSERT_EQ(top.GetVisuals().size(), 1u);
  ASSERT_EQ(top.GetChildren().size(), 1u);
  const Frame& inner = *top.GetChildren()[0];
  EXPECT_EQ(inner.GetName(), "Inner");
  ASSERT_EQ(inner.GetVisuals().size(), 1u);
  EXPECT_EQ(inner.GetVisuals()[0].get(), top.GetVisuals()[0].get()) << "one shared builder";

  const auto& tri = dynamic_cast<const MeshBuilder&>(*top.GetVisuals()[0]);
  EXPECT_EQ(tri.GetName(), "Tri");
  ASSERT_EQ(tri.vertices.size(), 4u);
  ASSERT_EQ(tri.faces.size(), 2u);
  EXPECT_EQ(tri.faces[1]->vertices, (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(tri.faces[1]->normals, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(tri.textureCoordinates[3], (TextureCoordinate{0.5f, 0.5f}));
  // One index for two faces: the last index holds for the rest, and it names {Red}.
  for (const auto& face : tri.faces) {
    EXPECT_EQ(face->color, (Color{1, 0, 0, 1}));
    ASSERT_TRUE(face->material);
    EXPECT_EQ(face->material->GetPower(), 5.0f);
    ASSERT_TRUE(face->texture);
    EXPECT_EQ(face->texture->GetFileName(), "wood.bmp");
  }
  EXPECT_EQ(report.skippedRecords,
            (std::vector<std::string>{"Header", "VertexDuplicationIndices", "QL_Light"}));
  EXPECT_EQ(report.unresolvedReferences, (std::vector<std::string>{"Nowhere"}));
}

// Each case breaks one thing of a small valid mesh; every one is refused and leaves the target
// empty.
TEST(XReader, RefusesBrokenFiles) {
  const std::string head = "xof 0303txt 0032\n";
  const std::string good = "Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; }\n";
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"no header", good},
      {"a binary header", "xof 0303bin 0032\n" + good},
      {"a vertex index beyond the vertices",
       head + "Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,3;; }"},
      {"fewer vertices than counted", head + "Mesh M { 4; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; }"},
      {"a negative count", head + "Mesh M { -3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; }"},
      {"a face of two vertices", head + "Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 2; 0,1;; }"},
      {"a count too large for the text",
       head + "Mesh M { 2147483647; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; }"},
      {"a number that is not one", head + "Mesh M { 3; 0;0;0;, 1;x;0;, 0;1;0;; 1; 3; 0,1,2;; }"},
      {"normals for other faces",
       head + "Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; MeshNormals { 1; 0;0;1;; 2; "
              "3;0,0,0;, 3;0,0,0;; } }"},
      {"a normal index beyond the normals",
       head + "Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; MeshNormals { 1; 0;0;1;; 1; "
              "3;0,0,1;; } }"},
      {"texture coordinates for other vertices",
       head + "Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; MeshTextureCoords { 2; 0;0;, "
              "1;1;; } }"},
      {"a material index beyond the materials",
       head + "Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; MeshMaterialList { 1; 1; 1;; "
              "Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }"},
      {"fewer materials than counted",
       head + "Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; MeshMaterialList { 2; 1; 1;; "
              "Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }"},
      {"a vertex colour of a missing vertex",
       head + "Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; MeshVertexColors { 1; 7; "
              "1;1;1;1;; } }"},
      {"two texture coordinate lists",
       head + "Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; MeshTextureCoords { 3; 0;0;, "
              "1;1;, 0;1;; } MeshTextureCoords { 3; 0;0;, 1;1;, 0;1;; } }"},
      {"a mesh without its closing brace",
       head + "Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;;"},
      {"a frame without its closing brace", head + "Frame F { Frame G { } " + good},
      {"an unknown record without its closing brace", head + good + "QL_Light L { \"F\"; 1;"},
      {"a string without its closing quote",
       head + "Material X { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"a.bmp; } }"},
      {"a transform cut short", head + "Frame F { FrameTransformMatrix { 1, 0, 0; } }"},
      {"frames nested beyond reason",
       [&] {
         std::string deep = head;
         for (int i = 0; i < 5000; ++i) {
           deep += "Frame F {\n";
         }
         return deep + std::string(5000, '}');
       }()},
  };
  for (const Case& c : cases) {
    Ref<Frame> target = Create<Frame>();
    XLoadReport report;
    EXPECT_EQ(LoadXText(c.text, *target, &report), D3DRMERR_BADFILE) << c.what;
    EXPECT_FALSE(report.error.empty()) << c.what;
    EXPECT_TRUE(target->GetChildren().empty() && target->GetVisuals().empty()) << c.what;
  }
  Ref<Frame> target = Create<Frame>();
  EXPECT_EQ(LoadXText(head + good, *target), D3DRM_OK) << "the unbroken mesh";
}

Ref<MeshBuilder> SampleBuilder(const std::string& name) {
  Ref<MeshBuilder> b = Create<MeshBuilder>();
  b->SetName(name);
  b->vertices = {{0, 0, 0}, {1.5f, 0, 0}, {0, 0.1f, 0}, {0, 0, -3e-7f}};
  b->normals = {{0, 0, 1}, {0, 1, 0}};
  b->textureCoordinates = {{0, 0}, {1, 0}, {0, 1}, {0.25f, 0.75f}};
  b->vertexColors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 0.5f}, {1, 1, 1, 1}};
  Ref<Material> shiny = Create<Material>();
  shiny->SetPower(8);
  shiny->SetSpecular({1, 1, 1, 1});
  shiny->SetEmissive({0.1f, 0.2f, 0.3f, 1});
  Ref<Face> a = b->AddFace({0, 1, 2}, {0, 0, 0});
  Ref<Face> c = b->AddFace({0, 2, 3, 1}, {1, 1, 1, 0});
  a->color = {0.501961f, 1, 1, 1};
  a->material = shiny;
  c->texture = Create<Texture>("stone.ppm");
  c->wrapU = true;
  return b;
}

void ExpectSameMesh(const MeshBuilder& read, const MeshBuilder& written) {
  EXPECT_EQ(read.GetName(), written.GetName());
  EXPECT_EQ(read.vertices, written.vertices);
  EXPECT_EQ(read.normals, written.normals);
  EXPECT_EQ(read.textureCoordinates, written.textureCoordinates);
  EXPECT_EQ(read.vertexColors, written.vertexColors);
  ASSERT_EQ(read.faces.size(), written.faces.size());
  for (std::size_t i = 0; i < read.faces.size(); ++i) {
    const Face& r = *read.faces[i];
    const Face& w = *written.faces[i];
    EXPECT_EQ(r.vertices, w.vertices);
    EXPECT_EQ(r.normals, w.normals);
    EXPECT_EQ(r.color, w.color);
    EXPECT_EQ(r.wrapU, w.wrapU);
    EXPECT_EQ(r.wrapV, w.wrapV);
    const float power = w.material ? w.material->GetPower() : 0.0f;
    ASSERT_TRUE(r.material);
    EXPECT_EQ(r.material->GetPower(), power);
    if (w.material) {
      EXPECT_EQ(r.material->GetSpecular(), w.material->GetSpecular());
      EXPECT_EQ(r.material->GetEmissive(), w.material->GetEmissive());
    }
    EXPECT_EQ(bool(r.texture), bool(w.texture));
    if (w.texture && r.texture) {
      EXPECT_EQ(r.texture->GetFileName(), w.texture->GetFileName());
    }
  }
}

TEST(XWriter, MeshesAndFramesSurviveWriteAndRead) {
  Ref<Frame> root = Create<Frame>();
  root->SetName("Scene");
  root->AddRotation(CombineType::Replace, {1, 2, 3}, 0.7f);
  root->AddTranslation(CombineType::After, {-4, 5.25f, 1e7f});
  Ref<MeshBuilder> shared = SampleBuilder("Shared");
  Ref<MeshBuilder> unnamed = SampleBuilder("");
  root->AddVisual(shared);
  root->AddVisual(unnamed);
  Ref<Frame> child = Create<Frame>();
  child->SetName("Child");
  child->AddScale(CombineType::Replace, {2, 2, 0.5f});
  child->AddVisual(shared);
  root->AddChild(child);

  std::ostringstream text;
  WriteXHeader(text);
  std::vector<std::string> written;
  WriteFrame(text, *root, written);
  EXPECT_EQ(written, (std::vector<std::string>{"Shared"}));
  EXPECT_NE(text.str().find("{Shared}"), std::string::npos) << text.str();

  Ref<Frame> target = Create<Frame>();
  XLoadReport report;
  ASSERT_EQ(LoadXText(text.str(), *target, &report), D3DRM_OK) << report.error << text.str();
  ASSERT_EQ(target->GetChildren().size(), 1u);
  const Frame& scene = *target->GetChildren()[0];
  EXPECT_EQ(scene.GetName(), "Scene");
  EXPECT_EQ(scene.GetTransform(), root->GetTransform());
  ASSERT_EQ(scene.GetVisuals().size(), 2u);
  ExpectSameMesh(dynamic_cast<const MeshBuilder&>(*scene.GetVisuals()[0]), *shared);
  ExpectSameMesh(dynamic_cast<const MeshBuilder&>(*scene.GetVisuals()[1]), *unnamed);
  ASSERT_EQ(scene.GetChildren().size(), 1u);
  const Frame& readChild = *scene.GetChildren()[0];
  EXPECT_EQ(readChild.GetTransform(), child->GetTransform());
  ASSERT_EQ(readChild.GetVisuals().size(), 1u);
  EXPECT_EQ(readChild.GetVisuals()[0].get(), scene.GetVisuals()[0].get());

  // And a single mesh through the mesh loader.
  std::ostringstream meshText;
  WriteXHeader(meshText);
  WriteMesh(meshText, *shared);
  Ref<MeshBuilder> loaded = Create<MeshBuilder>();
  ASSERT_EQ(LoadMeshText(meshText.str(), *loaded), D3DRM_OK);
  ExpectSameMesh(*loaded, *shared);
  Ref<MeshBuilder> none = Create<MeshBuilder>();
  EXPECT_EQ(LoadMeshText("xof 0303txt 0032\nHeader { 1; 0; 1; }\n", *none), D3DRMERR_NOTFOUND);
}

// assimp, a reader nobody here wrote, takes a written frame with its meshes whole (it cannot
// follow a reference inside a frame, so each mesh is written once).
TEST(XWriter, AssimpReadsTheWrittenText) {
  if (std::system("command -v assimp >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "assimp is not installed (scripts/install-deps)";
  }
  Ref<Frame> root = Create<Frame>();
  root->SetName("Scene");
  root->AddRotation(CombineType::Replace, {1, 2, 3}, 0.7f);
  root->AddTranslation(CombineType::After, {-4, 5.25f, 1e-7f});
  root->AddVisual(SampleBuilder("First"));
  Ref<Frame> child = Create<Frame>();
  child->AddVisual(SampleBuilder("Second"));
  root->AddChild(child);
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("kinora_rm_assimp_" + std::to_string(::getpid()) + ".x");
  {
    std::ofstream out(file);
    WriteXHeader(out);
    std::vector<std::string> written;
    WriteFrame(out, *root, written);
  }
  const std::string command = "assimp info '" + file.string() + "' -r 2>&1";
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[4096];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
    output.append(buffer, n);
  }
  const int status = ::pclose(pipe);
  std::filesystem::remove(file);
  EXPECT_EQ(status, 0) << output;
  // Two builders of two faces each; assimp splits a mesh by material, one face per material.
  EXPECT_NE(output.find("Faces:              4"), std::string::npos) << output;
}

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every demo job's part solid and whole scene, as turnsim-batch writes them, loads with all of
// its meshes; the scene's own light records are skipped by this reader.
TEST(XReader, LoadsEveryFileTurnsimWritesForTheDemoJobs) {
  const std::filesystem::path jobs = std::filesystem::path(SAMPLES_DIR) / "jobs";
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("kinora_rm_test_" + std::to_string(::getpid()));
  int loadedFiles = 0;
  for (const auto& job : std::filesystem::directory_iterator(jobs)) {
    for (const std::string option : {"--part-x", "--scene"}) {
      const std::string name = job.path().filename().string();
      SCOPED_TRACE(name + " " + option);
      std::filesystem::remove_all(scratch);
      std::filesystem::copy(job.path(), scratch, std::filesystem::copy_options::recursive);
      const std::string command = "cd '" + scratch.string() + "' && '" TURNSIM_BATCH "' --quiet " +
                                  option + " '" + name + ".~~' >/dev/null 2>&1";
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
      const std::string text = ReadWhole(scratch / "aprox.x");
      Ref<Frame> target = Create<Frame>();
      XLoadReport report;
      ASSERT_EQ(LoadXText(text, *target, &report), D3DRM_OK) << report.error;
      EXPECT_TRUE(report.unresolvedReferences.empty());
      ASSERT_EQ(target->GetChildren().size(), 1u);
      std::size_t faces = 0;
      for (const auto& visual : target->GetChildren()[0]->GetVisuals()) {
        faces += dynamic_cast<const MeshBuilder&>(*visual).faces.size();
      }
      EXPECT_GT(faces, 0u);
      if (option == "--scene") {
        EXPECT_EQ(target->GetChildren()[0]->GetChildren().size(), 4u) << "the light frames";
        EXPECT_NE(std::find(report.skippedRecords.begin(), report.skippedRecords.end(), "QL_Light"),
                  report.skippedRecords.end());
      }
      ++loadedFiles;
    }
  }
  std::filesystem::remove_all(scratch);
  EXPECT_GE(loadedFiles, 8);
}

} // namespace
} // namespace kinora::rm
