// The own-record tokenizer and the two passes: the lights and wraps they make, the records they
// skip, the records they refuse, and where they look names up.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "kinora/rm/retained_mode.h"
#include "kinora/scene/failure_report.h"
#include "kinora/scene/own_records.h"
#include "kinora/scene/wraps.h"

namespace kinora::scene {
namespace {

using rm::Ref;

struct Token {
  bool found;
  std::string text;
  friend bool operator==(const Token&, const Token&) = default;
};

std::vector<Token> Tokens(std::string_view text, std::size_t maximum, std::string_view delimiters) {
  RecordCursor cursor(text);
  std::vector<Token> tokens;
  for (char delimiter : delimiters) {
    std::string buffer = "stale";
    const bool found = NextToken(cursor, &buffer, maximum, delimiter == '0' ? 0 : delimiter);
    tokens.push_back({found, buffer});
  }
  return tokens;
}

TEST(NextToken, ReadsFieldsWordsAndPieces) {
  const struct {
    const char* what;
    std::string_view text;
    std::size_t maximum;
    std::string_view delimiters; // '0' for a word
    std::vector<Token> expected;
  } cases[] = {
      {"fields without their white space",
       "  \"TOP\" ;\n \"\";\n 4 ;",
       kNoMaximum,
       ";;;",
       {{true, "\"TOP\""}, {true, "\"\""}, {true, "4"}}},
      {"comments before a token",
       "# a comment ;\n// another ;\n name {",
       kNoMaximum,
       "{",
       {{true, "name"}}},
      {"a slash inside a field cuts it to the line end",
       "\"a/b\";\n x;",
       kNoMaximum,
       ";",
       {{true, "\"ax"}}},
      {"a hash as well", "\"Left#Front\"; 1;\n", kNoMaximum, ";", {{false, "\"Left"}}},
      {"long words come in pieces",
       "PARALLELPOINT {",
       10,
       "000",
       {{true, "PARALLELP"}, {true, "OINT"}, {true, "{"}}},
      {"a word may end the text", "  QL_Light", 10, "00", {{true, "QL_Light"}, {false, ""}}},
      {"a field stops early at the maximum", "abcdef;", 4, ";;", {{true, "abc"}, {true, "def"}}},
      {"a delimiter that never comes", " 0.5 256", kNoMaximum, ";", {{false, "0.5256"}}},
      {"nothing but white space and comments",
       " \n # x\n",
       kNoMaximum,
       ";0",
       {{false, ""}, {false, ""}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Tokens(c.text, c.maximum, c.delimiters), c.expected) << c.what;
  }
  // Without a buffer the token is only skipped.
  RecordCursor cursor("skipped; kept;");
  EXPECT_TRUE(NextToken(cursor, nullptr, kNoMaximum, ';'));
  std::string kept;
  EXPECT_TRUE(NextToken(cursor, &kept, kNoMaximum, ';'));
  EXPECT_EQ(kept, "kept");
}

TEST(SkipBlock, StopsAfterTheMatchingBrace) {
  RecordCursor cursor("a { b # } in a comment\n } c } rest");
  EXPECT_TRUE(SkipBlock(cursor));
  EXPECT_EQ(cursor.text.substr(cursor.position), " rest");
  RecordCursor open("{ never closed }");
  EXPECT_FALSE(SkipBlock(open));
}

// The four light records that turnsim writes, blanks and all.
const char* const kTurnsimLights = R"(#Additional data for Daltrex:
QL_Light PARALLELPOINT {
  "TOP";
 "";
 4;
 1.00000; 0.00000; 0.00000;;
 0.498039; 0.498039; 0.498039;;
 0.500000; 
 256.000;
}
 QL_Light PARALLELPOINT {
 "Buttom";
 "";
 4;
 1.00000; 0.00000; 0.00000;;
 0.498039; 0.498039; 0.498039;;
 0.500000; 
 256.000; 
 }
QL_Light PARALLELPOINT {
 "LEFT"; 
 "";
 4;
 1.00000; 0.00000; 0.00000;;
 0.498039; 0.498039; 0.498039;;
 0.500000; 
 256.000; 
}
QL_Light PARALLELPOINT {
 "RIGHT"; 
 ""; 
 4;
 1.00000; 0.00000; 0.00000;;
 0.498039; 0.498039; 0.498039;;
 0.500000; 
 256.000; 
 }
)";

// A scene with the given child frames of the top frame.
Ref<rm::Frame> Scene(rm::RetainedMode& rm, std::initializer_list<const char*> children) {
  Ref<rm::Frame> top = rm.CreateFrame(nullptr);
  for (const char* name : children) {
    rm.CreateFrame(top.get())->SetName(name);
  }
  return top;
}

rm::Frame* Child(const rm::Frame& frame, const std::string& name) {
  for (const auto& child : frame.GetChildren()) {
    if (child->GetName() == name) {
      return child.get();
    }
  }
  return nullptr;
}

TEST(LightPass, GivesEachOfTurnsimsFramesItsParallelPointLight) {
  rm::RetainedMode rm;
  Ref<rm::Frame> top = Scene(rm, {"TOP", "Buttom", "LEFT", "RIGHT"});
  std::vector<SkippedRecord> skipped;
  ASSERT_EQ(LightPass(kTurnsimLights, rm, top.get(), &skipped), rm::D3DRM_OK);
  EXPECT_TRUE(skipped.empty());
  for (const char* name : {"TOP", "Buttom", "LEFT", "RIGHT"}) {
    const rm::Frame& frame = *Child(*top, name);
    ASSERT_EQ(frame.GetLights().size(), 1u) << name;
    const rm::Light& light = *frame.GetLights()[0];
    EXPECT_EQ(light.GetName(), "PARALLELPOINT");
    EXPECT_EQ(light.GetType(), rm::LightType::ParallelPoint);
    EXPECT_EQ(light.GetColor(), (rm::Color{0.498039f, 0.498039f, 0.498039f, 1}));
    EXPECT_EQ(light.GetConstantAttenuation(), 1);
    EXPECT_EQ(light.GetLinearAttenuation(), 0);
    EXPECT_EQ(light.GetQuadraticAttenuation(), 0);
    EXPECT_EQ(light.GetPenumbra(), 0.5f);
    EXPECT_EQ(light.GetRange(), 256);
    EXPECT_EQ(light.GetEnableFrame(), nullptr);
  }
}

// The C library reads "0.5" as 0 in a comma-decimal locale, which a window program on such a
// desktop runs in; the records are read the same in every locale.
TEST(LightPass, NumbersDoNotDependOnTheLocale) {
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
    GTEST_SKIP() << "no de_DE.UTF-8 locale (scripts/install-deps makes it)";
  }
  rm::RetainedMode rm;
  Ref<rm::Frame> top = Scene(rm, {"TOP", "Buttom", "LEFT", "RIGHT"});
  const rm::Result result = LightPass(kTurnsimLights, rm, top.get());
  std::setlocale(LC_NUMERIC, "C");
  ASSERT_EQ(result, rm::D3DRM_OK);
  EXPECT_EQ(Child(*top, "LEFT")->GetLights()[0]->GetPenumbra(), 0.5f);
  EXPECT_EQ(Child(*top, "LEFT")->GetLights()[0]->GetColor().g, 0.498039f);
}

std::string LightRecord(const std::string& name, const std::string& frame,
                        const std::string& type = "1", const std::string& range = "256.000") {
  return "QL_Light " + name + " {\n \"" + frame + "\";\n \"\";\n " + type +
         ";\n 1.0; 0.0; 0.0;;\n 1.0; 1.0; 1.0;;\n 0.5;\n " + range + ";\n}\n";
}

// The pass begins its word loop at the line of the first "QL_Light" only where nothing before
// could change what it finds there: a "template" before it opens a declaration that may hold
// the word, and a long word is still taken in pieces of nine characters.
TEST(LightPass, FindsTheSameRecordsWhereverTheWordFirstOccurs) {
  const std::string lamp = LightRecord("L", "Lamp");
  const struct {
    const char* what;
    std::string text;
    std::size_t lights;
  } cases[] = {
      {"the word first in a comment", "Header {1; 0; 1;}\n# QL_Light\n" + lamp, 1},
      {"a declaration that holds the word, over several lines",
       "template Q { <0>\n STRING x;\n QL_Light\n \"Lamp\"; \"\"; 1; 1;0;0;; 1;1;1;; 0; 1;\n}\n" +
           lamp,
       1},
      {"the word as the second piece of a long word",
       "Frame F {\n}\nabcdefghiQL_Light L {\n \"Lamp\"; \"\"; 1; 1;0;0;; 1;1;1;; 0; 1;\n}\n", 1},
      {"no record at all", "Frame F {\n}\n", 0},
  };
  for (const auto& c : cases) {
    rm::RetainedMode rm;
    Ref<rm::Frame> top = Scene(rm, {"Lamp"});
    EXPECT_EQ(LightPass(c.text, rm, top.get()), rm::D3DRM_OK) << c.what;
    EXPECT_EQ(Child(*top, "Lamp")->GetLights().size(), c.lights) << c.what;
  }
}

// Records that cannot be applied are skipped, each with its reason, and the pass goes on; the
// template declaration is not taken for a record.
TEST(LightPass, SkipsRecordsItCannotApply) {
  rm::RetainedMode rm;
  Ref<rm::Frame> top = Scene(rm, {"Lamp"});
  Ref<rm::MeshBuilder> builder = rm.CreateMeshBuilder();
  builder->SetName("Part");
  top->AddVisual(builder);
  const std::string text = "template QL_Light {\n <F3BBF980-7B14-11d1-BFE2-444553540000>\n"
                           " STRING   FrameName;\n}\n" +
                           LightRecord("A", "Nowhere") + LightRecord("B", "") +
                           LightRecord("C", "Lamp", "7") + LightRecord("D", "Lamp", "1", "1e39") +
                           LightRecord("E", "Part") + LightRecord("F", "Lamp");
  std::vector<SkippedRecord> skipped;
  ASSERT_EQ(LightPass(text, rm, top.get(), &skipped), rm::D3DRM_OK);
  EXPECT_EQ(skipped, (std::vector<SkippedRecord>{
                         {"QL_Light", "A", "no frame \"Nowhere\""},
                         {"QL_Light", "B", "no frame name"},
                         {"QL_Light", "C", "light type 7 is not one of 0 to 4"},
                         {"QL_Light", "D", "a number beyond the range of a float"},
                         {"QL_Light", "E", "no frame \"Part\""},
                     }));
  const rm::Frame& lamp = *Child(*top, "Lamp");
  ASSERT_EQ(lamp.GetLights().size(), 1u);
  EXPECT_EQ(lamp.GetLights()[0]->GetName(), "F");
}

// A record without its closing brace, or one whose fields run into the next record, ends the pass
// with D3DRMERR_BADFILE; what the records before it made stays.
TEST(LightPass, RefusesBrokenRecords) {
  const std::string good = LightRecord("First", "Lamp");
  std::string cut = LightRecord("Cut", "Lamp");
  cut.pop_back();
  cut.pop_back(); // "}\n"
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"the last record without its \"}\"", good + cut},
      {"a record cut after its name", good + "QL_Light Cut {"},
      {"a record short of its fields",
       good + "QL_Light Short {\n \"Lamp\";\n \"\";\n 1;\n}\n" + LightRecord("After", "Lamp")},
      {"a record word at the very end", good + "QL_Light"},
  };
  for (const auto& c : cases) {
    rm::RetainedMode rm;
    Ref<rm::Frame> top = Scene(rm, {"Lamp"});
    EXPECT_EQ(LightPass(c.text, rm, top.get()), rm::D3DRMERR_BADFILE) << c.what;
    const rm::Frame& lamp = *Child(*top, "Lamp");
    ASSERT_EQ(lamp.GetLights().size(), 1u) << c.what;
    EXPECT_EQ(lamp.GetLights()[0]->GetName(), "First") << c.what;
  }
}

// Names are looked up in the loaded hierarchy first: an older frame of the same name in another
// scene (the editor's, say) does not take the light. A name found nowhere in the hierarchy is
// looked up among all objects, so that a record may name the viewer's own frames.
TEST(LightPass, LooksNamesUpInTheLoadedSceneFirst) {
  rm::RetainedMode rm;
  Ref<rm::Frame> other = Scene(rm, {"TOP", "Camera1"});
  Ref<rm::Frame> loaded = Scene(rm, {"TOP"});
  ASSERT_EQ(
      LightPass(LightRecord("Mine", "TOP") + LightRecord("Head", "Camera1"), rm, loaded.get()),
      rm::D3DRM_OK);
  EXPECT_EQ(Child(*loaded, "TOP")->GetLights().size(), 1u);
  EXPECT_TRUE(Child(*other, "TOP")->GetLights().empty());
  ASSERT_EQ(Child(*other, "Camera1")->GetLights().size(), 1u);
  EXPECT_EQ(Child(*other, "Camera1")->GetLights()[0]->GetName(), "Head");
}

// Two windows, each with a root holding its camera "Camera1" and the frame a scene is loaded
// into. The head light of the second window's file goes to the second window's camera, although
// the first camera is the older object of that name.
TEST(LightPass, FindsTheCameraOfItsOwnScene) {
  rm::RetainedMode rm;
  Ref<rm::Frame> firstRoot = Scene(rm, {"Camera1", "Loaded"});
  Ref<rm::Frame> secondRoot = Scene(rm, {"Camera1", "Loaded"});
  ASSERT_EQ(LightPass(LightRecord("Head", "Camera1"), rm, Child(*secondRoot, "Loaded")),
            rm::D3DRM_OK);
  EXPECT_TRUE(Child(*firstRoot, "Camera1")->GetLights().empty());
  ASSERT_EQ(Child(*secondRoot, "Camera1")->GetLights().size(), 1u);
  EXPECT_EQ(Child(*secondRoot, "Camera1")->GetLights()[0]->GetName(), "Head");
}

std::string WrapRecord(const std::string& builder, const std::string& reference,
                       const std::string& type, const std::string& direction = "0.0; 0.0; 1.0") {
  return "QL_Wrap " + builder + " {\n \"" + reference + "\";\n " + type + ";\n 0.0; 0.0; 0.0;;\n " +
         direction + ";;\n 0.0; 1.0; 0.0;;\n 0.0; 0.0;\n 0.5; 0.25;\n}\n";
}

class RecordingSink : public FailureSink {
public:
  bool AskToAbort(std::string_view, std::string_view text) override {
    shown.emplace_back(text);
    return false;
  }
  std::vector<std::string> shown;
};

TEST(WrapPass, FillsTheBuildersWrapAndAppliesIt) {
  rm::RetainedMode rm;
  Ref<rm::Frame> top = Scene(rm, {"Holder"});
  Ref<rm::MeshBuilder> part = rm.CreateMeshBuilder();
  part->SetName("Part");
  part->vertices = {{0, 0, 0}, {2, 0, 0}, {0, 4, 0}};
  part->AddFace({0, 1, 2});
  Child(*top, "Holder")->AddVisual(part);
  std::vector<SkippedRecord> skipped;
  ASSERT_EQ(WrapPass(WrapRecord("Part", "Holder", "0") + WrapRecord("Ghost", "", "0") +
                         WrapRecord("Part", "", "9"),
                     rm, top.get(), &skipped),
            rm::D3DRM_OK);
  EXPECT_EQ(skipped, (std::vector<SkippedRecord>{
                         {"QL_Wrap", "Ghost", "no mesh builder \"Ghost\""},
                         {"QL_Wrap", "Part", "wrap type 9 is not one of 0 to 3"},
                     }));
  const TAppData* data = AppDataOf(part.get());
  ASSERT_TRUE(data && data->wrap);
  const TWrap& wrap = *data->wrap;
  EXPECT_EQ(wrap.type, rm::WrapType::Flat);
  EXPECT_EQ(wrap.ReferenceFrame(), Child(*top, "Holder"));
  EXPECT_EQ(wrap.object, part.get());
  EXPECT_EQ((std::vector<float>{wrap.dz, wrap.uy, wrap.su, wrap.sv}),
            (std::vector<float>{1, 1, 0.5f, 0.25f}));
  ASSERT_TRUE(wrap.wrap);
  EXPECT_EQ(part->textureCoordinates, (std::vector<rm::TextureCoordinate>{{0, 0}, {1, 0}, {0, 1}}));
}

// A wrap whose axes cannot make one goes to the error report; its values stay for the next save.
TEST(WrapPass, AWrapThatCannotBeMadeIsReported) {
  rm::RetainedMode rm;
  Ref<rm::Frame> top = rm.CreateFrame(nullptr);
  Ref<rm::MeshBuilder> part = rm.CreateMeshBuilder();
  part->SetName("Flat");
  top->AddVisual(part);
  RecordingSink sink;
  FailureSinkScope scope(sink);
  ASSERT_EQ(WrapPass(WrapRecord("Flat", "", "1", "0.0; 0.0; 0.0"), rm, top.get()), rm::D3DRM_OK);
  ASSERT_EQ(sink.shown.size(), 1u);
  EXPECT_EQ(sink.shown[0].substr(0, sink.shown[0].find('\n')), "_Wraps (20): D3DRMERR_BADVALUE");
  const TAppData* data = AppDataOf(part.get());
  ASSERT_TRUE(data && data->wrap);
  EXPECT_EQ(data->wrap->type, rm::WrapType::Cylinder);
  EXPECT_FALSE(data->wrap->wrap);
}

TEST(WrapPass, RefusesARecordWithoutItsBrace) {
  rm::RetainedMode rm;
  Ref<rm::Frame> top = rm.CreateFrame(nullptr);
  std::string record = WrapRecord("Part", "", "0");
  record.resize(record.size() - 2);
  EXPECT_EQ(WrapPass(record, rm, top.get()), rm::D3DRMERR_BADFILE);
}

} // namespace
} // namespace kinora::scene
