// The reference itself, against shapes whose areas are known in closed form.
#include "turnsim/checks/reference_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/support/elements.h"

namespace turnsim::reference {
namespace {

constexpr double kBandForTest = 0.01;

constexpr double kPi = std::numbers::pi;

using testing::Arc;
using testing::Line;

struct ProfileCase {
  const char* name;
  Contour profile;
  double area;
};

TEST(ReferenceGeometry, ProfilesCloseAlongTheAxisAndArcsTurnByTheirSign) {
  const ProfileCase cases[] = {
      {"bar", {Line(0, -50, 10, -50), Line(10, -50, 10, 0), Line(10, 0, 0, 0)}, 500},
      // A clockwise quarter circle from the top down to the axis.
      {"dome",
       {Line(0, -50, 10, -50), Line(10, -50, 10, 0), Arc(10, 0, 0, 10, 0, 0, 10)},
       500 + kPi * 100 / 4},
      // A counter-clockwise half circle dipping into the bar.
      {"groove",
       {Line(0, -50, 10, -50), Line(10, -50, 10, -22), Arc(10, -22, 10, -18, 10, -20, -2),
        Line(10, -18, 10, 0), Line(10, 0, 0, 0)},
       500 - kPi * 4 / 2},
      // The same half circle clockwise bulges out instead.
      {"bead",
       {Line(0, -50, 10, -50), Line(10, -50, 10, -22), Arc(10, -22, 10, -18, 10, -20, 2),
        Line(10, -18, 10, 0), Line(10, 0, 0, 0)},
       500 + kPi * 4 / 2},
      // Ends off the axis are closed by radial lines.
      {"open ends", {Line(10, -50, 10, 0)}, 500},
  };
  for (const ProfileCase& c : cases) {
    const Poly p = PolygonOf(ProfilePoints(c.profile));
    EXPECT_TRUE(bg::is_valid(p)) << c.name;
    // Chords lie inside the arcs, at most kChordError from them.
    const double slack = kChordError * ArcLength(c.profile) + 1e-9;
    EXPECT_NEAR(bg::area(p), c.area, slack) << c.name;
    EXPECT_NEAR(std::fabs(ShoelaceArea(ProfilePoints(c.profile))), c.area, slack) << c.name;
  }
}

TEST(ReferenceGeometry, IdealSweepOfADiscAlongLinesAndArcs) {
  // A disc of radius 1 swept along a path of length s covers 2·s + pi (no self overlap).
  const Contour disc = {Arc(1, 0, -1, 0, 0, 0, 1), Arc(-1, 0, 1, 0, 0, 0, 1)};
  const Poly insert = ClosedContourPolygon(disc);
  ASSERT_TRUE(IsConvex(insert));
  const double discArea = bg::area(insert);
  EXPECT_NEAR(discArea, kPi, 2 * kPi * kChordError);
  struct Case {
    const char* name;
    Pt from, to, centre;
    double radius;
    double pathLength;
  };
  const Case cases[] = {
      {"line", {0, 0}, {6, 8}, {0, 0}, 0, 10},
      {"clockwise quarter", {0, 10}, {10, 0}, {0, 0}, 10, 10 * kPi / 2},
      {"counter-clockwise quarter", {0, 10}, {-10, 0}, {0, 0}, -10, 10 * kPi / 2},
      {"half circle", {-5, 3}, {5, 3}, {0, 3}, 5, 5 * kPi},
  };
  for (const Case& c : cases) {
    const MultiPoly swept = IdealSweep(insert, c.from, c.to, c.radius != 0, c.centre, c.radius);
    EXPECT_NEAR(bg::area(swept), 2 * c.pathLength + discArea,
                4 * kChordError * (c.pathLength + 2 * kPi))
        << c.name;
  }
}

TEST(ReferenceGeometry, TheHeldEndKeepsItsPieceAndHolesAreFilled) {
  const Poly bar =
      PolygonOf(ProfilePoints({Line(0, -50, 10, -50), Line(10, -50, 10, 0), Line(10, 0, 0, 0)}));
  int holes = -1;
  // Parting at Z -20: the right piece falls away.
  const MultiPoly parting = {PolygonOf({{-21, -1}, {-21, 11}, {-19, 11}, {-19, -1}})};
  const Poly kept = RemainingPiece(bar, parting, Pt(-50, 0), holes);
  EXPECT_NEAR(bg::area(kept), 290, 1e-9);
  EXPECT_EQ(holes, 0);
  // A pocket inside the bar leaves the outline as it was.
  const MultiPoly pocket = {PolygonOf({{-30, 2}, {-30, 4}, {-28, 4}, {-28, 2}})};
  const Poly filled = RemainingPiece(bar, pocket, Pt(-50, 0), holes);
  EXPECT_NEAR(bg::area(filled), 500, 1e-9);
  EXPECT_EQ(holes, 1);
}

// A pocket under a skin of 4 microns stays a hole when cut exactly, and opens when the region
// is grown by a hundredth; shrunk, it keeps the skin. A pocket 0.1 deep is a hole either way.
TEST(ReferenceGeometry, GrowingARegionByAHundredthBreaksOnlyAThinnerSkin) {
  const Poly bar =
      PolygonOf(ProfilePoints({Line(0, -50, 10, -50), Line(10, -50, 10, 0), Line(10, 0, 0, 0)}));
  int holes = -1;
  const MultiPoly underSkin = {PolygonOf({{-30, 2}, {-30, 9.996}, {-28, 9.996}, {-28, 2}})};
  EXPECT_NEAR(bg::area(RemainingPiece(bar, underSkin, Pt(-50, 0), holes)), 500, 1e-9);
  EXPECT_NEAR(bg::area(RemainingPiece(bar, Offset(underSkin, kBandForTest), Pt(-50, 0), holes)),
              500 - 2.02 * 8.01, 0.01);
  EXPECT_EQ(holes, 0);
  EXPECT_NEAR(bg::area(RemainingPiece(bar, Offset(underSkin, -kBandForTest), Pt(-50, 0), holes)),
              500, 1e-9);
  const MultiPoly deep = {PolygonOf({{-30, 2}, {-30, 9.9}, {-28, 9.9}, {-28, 2}})};
  EXPECT_NEAR(bg::area(RemainingPiece(bar, Offset(deep, kBandForTest), Pt(-50, 0), holes)), 500,
              1e-9);
  EXPECT_EQ(holes, 1);
}

} // namespace
} // namespace turnsim::reference
