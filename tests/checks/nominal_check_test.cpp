// The finished part against its drawing: a stepped shaft (radius 20 from Z -50 to the face,
// 25 behind), finished oversize, gouged, or as drawn.
#include "turnsim/checks/nominal_check.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/messages.h"
#include "tests/support/elements.h"
#include "tests/support/scratch_folder.h"
#include "turnsim/input/file_error.h"

namespace turnsim {
namespace {

using testing::Line;
using testing::ScratchFolder;

// The shaft with radius `small` on its front step, and a groove `depth` deep from Z -30 to -25
// in it when depth > 0.
Contour Shaft(float small, float depth = 0.0f) {
  Contour c = {Line(0, -100, 25, -100, 1), Line(25, -100, 25, -50), Line(25, -50, small, -50)};
  if (depth > 0) {
    c.push_back(Line(small, -50, small, -30));
    c.push_back(Line(small, -30, small - depth, -30));
    c.push_back(Line(small - depth, -30, small - depth, -25));
    c.push_back(Line(small - depth, -25, small, -25));
    c.push_back(Line(small, -25, small, 0));
  } else {
    c.push_back(Line(small, -50, small, 0));
  }
  c.push_back(Line(small, 0, 0, 0));
  return c;
}

TEST(NominalCheckTest, APartLeftOversizeOnOneDiameterShowsTheMaterialLeftThere) {
  const NominalComparison c = CompareWithNominal(Shaft(20.2f), Shaft(20));
  EXPECT_TRUE(c.Beyond());
  EXPECT_NEAR(c.left.area, 50 * 0.2, 1e-3);
  EXPECT_NEAR(c.left.distance, 0.2, 1e-4);
  EXPECT_NEAR(c.left.minZ, -50, 1e-4);
  EXPECT_NEAR(c.left.maxZ, 0, 1e-4);
  EXPECT_FALSE(c.gouge.Found());
  EXPECT_EQ(DeviationLine("material left", c.left),
            "material left: 10.00 mm2, up to 0.200 mm, Z -50.000 .. 0.000");
}

TEST(NominalCheckTest, AGougeShowsWhereTheFinishedPartLacksMaterial) {
  const NominalComparison c = CompareWithNominal(Shaft(20, 1), Shaft(20));
  EXPECT_TRUE(c.Beyond());
  EXPECT_NEAR(c.gouge.area, 5, 1e-3);
  EXPECT_NEAR(c.gouge.distance, 1, 1e-4);
  EXPECT_NEAR(c.gouge.minZ, -30, 1e-4);
  EXPECT_NEAR(c.gouge.maxZ, -25, 1e-4);
  EXPECT_FALSE(c.left.Found());
  EXPECT_EQ(DeviationLine("material left", c.left), "");
}

TEST(NominalCheckTest, DeviationsWithinTheToleranceAreNotReported) {
  // As drawn; 0.005 mm oversize under the default 0.01; 0.2 mm under a tolerance of 0.25.
  EXPECT_FALSE(CompareWithNominal(Shaft(20), Shaft(20)).Beyond());
  EXPECT_FALSE(CompareWithNominal(Shaft(20.005f), Shaft(20)).Beyond());
  EXPECT_FALSE(CompareWithNominal(Shaft(20.2f), Shaft(20), 0.25).Beyond());
  EXPECT_TRUE(CompareWithNominal(Shaft(20.2f), Shaft(20), 0.15).Beyond());
}

TEST(NominalCheckTest, ANominalModelIsReadAsAModelToBeCut) {
  ScratchFolder folder;
  const auto file = folder.path() / "nominal.~~";
  std::ofstream(file) << "100 MODT\n220 PROFILE\nA:1:0:0:1\n*-10\n*0\n*-10\n*5\nB:2:0:0:0\n*-10\n"
                         "*5\n*0\n*5\nC:3:0:0:0\n*0\n*5\n*0\n*0\n600 END\n";
  EXPECT_EQ(ReadNominalProfile(file.string()).size(), 3u);
  EXPECT_THROW(ReadNominalProfile((folder.path() / "missing.~~").string()), FileError);
  // Running the other way round: not a part's profile.
  std::ofstream(file) << "100 MODT\n220 PROFILE\nA:1:0:0:1\n*0\n*0\n*0\n*5\nB:2:0:0:0\n*0\n"
                         "*5\n*-10\n*5\nC:3:0:0:0\n*-10\n*5\n*-10\n*0\n600 END\n";
  EXPECT_THROW(ReadNominalProfile(file.string()), base::ConversionError);
}

} // namespace
} // namespace turnsim
