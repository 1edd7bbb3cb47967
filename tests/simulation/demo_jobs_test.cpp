// The demo jobs run to the end and compared, element by element, with the profile worked out
// by hand from their geometry (samples/README.md, "Expected results"): the pass X minus the nose
// radius, the tool's 60-degree flanks tangent to its nose, and nose-radius arcs where passes end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/job_folder.h"
#include "tests/support/recording_messages.h"
#include "turnsim/geometry/area.h"
#include "turnsim/simulation/simulation.h"

namespace turnsim {
namespace {

struct Expected {
  int type;
  XZPoint start, end, centre;
  float radius;
};

class NoStatus : public SimulationObserver {
public:
  void StatusText(StatusPanel, const std::string&) override {}
};

bool SameDirection(const Otr& a, const Otr& b) {
  const double ax = a.end.X - a.start.X, az = a.end.Z - a.start.Z;
  const double bx = b.end.X - b.start.X, bz = b.end.Z - b.start.Z;
  const double cross = ax * bz - az * bx;
  return std::fabs(cross) <= 1e-4 * std::hypot(ax, az) * std::hypot(bx, bz) &&
         ax * bx + az * bz > 0;
}

// The profile with consecutive pieces of one line or one arc joined.
Contour Joined(const Contour& profile) {
  Contour out;
  for (const Otr& e : profile) {
    if (!out.empty() && out.back().type == e.type && out.back().spindle == e.spindle) {
      Otr& last = out.back();
      const bool sameLine = e.IsLine() && SameDirection(last, e);
      const bool sameArc = e.IsArc() && std::fabs(last.radius - e.radius) < 1e-4 &&
                           std::fabs(last.centre.X - e.centre.X) < 1e-3 &&
                           std::fabs(last.centre.Z - e.centre.Z) < 1e-3;
      if (sameLine || sameArc) {
        last.end = e.end;
        continue;
      }
    }
    out.push_back(e);
  }
  return out;
}

Contour RunJob(const std::string& job, const std::string& model, float step) {
  testing::JobFolder folder;
  folder.CopyJob(job);
  testing::RecordingMessages messages;
  NoStatus status;
  Simulation sim(status, folder.path);
  sim.Settings.AnimationStep = step;
  sim.ReadMachineList();
  sim.OpenModel((folder.path / model).string());
  while (sim.AnimationStepRun() != kNoCommandLeft) {
  }
  EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
  EXPECT_EQ(sim.Counters.refused, 0);
  return sim.CutProfile;
}

void ExpectProfile(const Contour& profile, const std::vector<Expected>& expected) {
  const Contour joined = Joined(profile);
  ASSERT_EQ(joined.size(), expected.size());
  constexpr float kTol = 0.003f;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("element " + std::to_string(i + 1));
    const Otr& e = joined[i];
    const Expected& x = expected[i];
    EXPECT_EQ(e.type, x.type);
    EXPECT_NEAR(e.start.X, x.start.X, kTol);
    EXPECT_NEAR(e.start.Z, x.start.Z, kTol);
    EXPECT_NEAR(e.end.X, x.end.X, kTol);
    EXPECT_NEAR(e.end.Z, x.end.Z, kTol);
    if (x.type == kArc) {
      EXPECT_NEAR(e.centre.X, x.centre.X, kTol);
      EXPECT_NEAR(e.centre.Z, x.centre.Z, kTol);
      EXPECT_NEAR(e.radius, x.radius, kTol);
    }
  }
}

constexpr int L = kLine;
constexpr int A = kArc;

TEST(DemoJobs, ShaftRoughedAndFaced) {
  const std::vector<Expected> expected = {
      {L, {0, -120}, {25, -120}, {}, 0},
      {L, {25, -120}, {25, -95}, {}, 0},
      {L, {25, -95}, {25, -60}, {}, 0},
      {L, {25, -60}, {20.8f, -60}, {}, 0},
      {A, {20.8f, -60}, {20, -59.2f}, {20.8f, -59.2f}, -0.8f},
      {L, {20, -59.2f}, {20, -30}, {}, 0},
      {L, {20, -30}, {15.8f, -30}, {}, 0},
      {A, {15.8f, -30}, {15, -29.2f}, {15.8f, -29.2f}, -0.8f},
      {L, {15, -29.2f}, {15, -0.8f}, {}, 0},
      {L, {15, -0.8f}, {0, -0.8f}, {}, 0},
  };
  // 25 x 60 + 20 x 30 + 15 x 29.2 and the two shoulder fillets 0.64 - 0.16 pi each; the facing
  // pass runs to the axis and leaves no nub at the centre.
  const double area = 25 * 60 + 20 * 30 + 15 * 29.2 + 2 * (0.64 - 0.16 * M_PI);
  for (const float step : {3.0f, 0.0f}) {
    SCOPED_TRACE("step " + std::to_string(step));
    const Contour profile = RunJob("shaft", "shaft.~~", step);
    ExpectProfile(profile, expected);
    EXPECT_NEAR(ProfileArea(profile), area, 0.005);
  }
}

TEST(DemoJobs, GroovesOfTheNeutralTool) {
  // c = 0.2 cos 30: the flanks leave the nose circle at 210 and 330 degrees and rise at 60.
  const float c = 0.1f * std::sqrt(3.0f);
  const float t30 = std::tan(static_cast<float>(M_PI) / 6);
  const float v = c + 1.9f * t30; // half width of the V groove at the surface
  const float w = c + 2.9f * t30; // flank run of the wide groove
  const std::vector<Expected> expected = {
      {L, {0, -60}, {20, -60}, {}, 0},
      {L, {20, -60}, {20, -40}, {}, 0},
      {L, {20, -40}, {20, -30 - v}, {}, 0},
      {L, {20, -30 - v}, {18.1f, -30 - c}, {}, 0},
      {A, {18.1f, -30 - c}, {18.1f, -30 + c}, {18.2f, -30}, -0.2f},
      {L, {18.1f, -30 + c}, {20, -30 + v}, {}, 0},
      {L, {20, -30 + v}, {20, -22 - w}, {}, 0},
      {L, {20, -22 - w}, {17.1f, -22 - c}, {}, 0},
      {A, {17.1f, -22 - c}, {17, -22}, {17.2f, -22}, -0.2f},
      {L, {17, -22}, {17, -18}, {}, 0},
      {A, {17, -18}, {17.1f, -18 + c}, {17.2f, -18}, -0.2f},
      {L, {17.1f, -18 + c}, {20, -18 + w}, {}, 0},
      {L, {20, -18 + w}, {20, -1}, {}, 0},
      {L, {20, -1}, {19, 0}, {}, 0},
      {L, {19, 0}, {0, 0}, {}, 0},
  };
  const Contour profile = RunJob("groove", "groove.~~", 3.0f);
  ExpectProfile(profile, expected);
  EXPECT_NEAR(ProfileArea(profile), 1178.848346, 0.005);
}

TEST(DemoJobs, ArborBetweenCentres) {
  // One pass to D32 up to the collar at Z -120 with the 0.8 nose leaving its arc in the corner,
  // a 15 degree lead-in from Z -7.4641 to the chamfer at (14.366, -1.366), the chamfer to (13, 0).
  const float lead = 1.6339746f / std::tan(static_cast<float>(M_PI) / 12); // 6.0980762
  const std::vector<Expected> expected = {
      {L, {0, -150}, {17, -150}, {}, 0},
      {A, {17, -150}, {18, -149}, {17, -149}, 1},
      {L, {18, -149}, {18, -120}, {}, 0},
      {L, {18, -120}, {16.8f, -120}, {}, 0},
      {A, {16.8f, -120}, {16, -119.2f}, {16.8f, -119.2f}, -0.8f},
      {L, {16, -119.2f}, {16, -1.3660254f - lead}, {}, 0},
      {L, {16, -1.3660254f - lead}, {14.3660254f, -1.3660254f}, {}, 0},
      {L, {14.3660254f, -1.3660254f}, {13, 0}, {}, 0},
      {L, {13, 0}, {0, 0}, {}, 0},
  };
  // The collar 17 + pi/4 and 18 x 29, the corner 13.44 - 0.16 pi, D32 over 111.7359, the cone
  // and the chamfer as trapezoids.
  const double area = 17 + M_PI / 4 + 18 * 29 + 13.44 - 0.16 * M_PI + 16 * (119.2 - 7.4641016) +
                      (16 + 14.3660254) / 2 * 6.0980762 + (14.3660254 + 13) / 2 * 1.3660254;
  for (const float step : {3.0f, 0.0f}) {
    SCOPED_TRACE("step " + std::to_string(step));
    const Contour profile = RunJob("centres", "centres.~~", step);
    ExpectProfile(profile, expected);
    EXPECT_NEAR(ProfileArea(profile), area, 0.005);
  }
}

// The distance from p to an expected element: to a line's segment, or to an arc's circle where
// p lies within the arc's sweep (else to the nearer end).
double DistanceTo(const Expected& x, XZPoint p) {
  const double ends = std::min(std::hypot(p.X - x.start.X, p.Z - x.start.Z),
                               std::hypot(p.X - x.end.X, p.Z - x.end.Z));
  if (x.type == kArc) {
    const double a0 = std::atan2(x.start.X - x.centre.X, x.start.Z - x.centre.Z);
    const double a1 = std::atan2(x.end.X - x.centre.X, x.end.Z - x.centre.Z);
    const double a = std::atan2(p.X - x.centre.X, p.Z - x.centre.Z);
    const auto turn = [&x](double from, double to) {
      double t = x.radius > 0 ? from - to : to - from;
      while (t < 0)
        t += 2 * M_PI;
      while (t >= 2 * M_PI)
        t -= 2 * M_PI;
      return t;
    };
    if (turn(a0, a) <= turn(a0, a1)) {
      const double d = std::hypot(p.X - x.centre.X, p.Z - x.centre.Z);
      return std::min(ends, std::fabs(d - std::fabs(x.radius)));
    }
    return ends;
  }
  const double dz = x.end.Z - x.start.Z, dx = x.end.X - x.start.X;
  const double t =
      std::clamp(((p.Z - x.start.Z) * dz + (p.X - x.start.X) * dx) / (dz * dz + dx * dx), 0.0, 1.0);
  return std::hypot(x.start.Z + t * dz - p.Z, x.start.X + t * dx - p.X);
}

// The finishing job's circular motions leave the nose's path as a chain of short arcs within a
// micron of the fillet, so its profile is compared as a shape: every point of the result lies on
// the hand-worked profile, and every corner of the hand-worked profile on the result.
TEST(DemoJobs, FinishedBushFollowsItsDrawingAndItsRoughedCorners) {
  // The R3 fillet about (28, -37) meets the roughed shoulder Z -39.7 and D50.6 at 1.30767 from
  // its centre's Z and X; the R2 fillet about (22, -18) crosses the roughed R0.8 corner about
  // (21.1, -18.9) at (20.9107, -19.6773) and (20.3227, -19.0893).
  const std::vector<Expected> expected = {
      {L, {0, -80}, {30, -80}, {}, 0},
      {L, {30, -80}, {30, -60}, {}, 0},
      {L, {30, -60}, {30, -40}, {}, 0},
      {L, {30, -40}, {28, -40}, {}, 0},
      {A, {28, -40}, {26.69233f, -39.7f}, {28, -37}, -3},
      {L, {26.69233f, -39.7f}, {26.1f, -39.7f}, {}, 0},
      {A, {26.1f, -39.7f}, {25.3f, -38.9f}, {26.1f, -38.9f}, -0.8f},
      {L, {25.3f, -38.9f}, {25.3f, -38.30767f}, {}, 0},
      {A, {25.3f, -38.30767f}, {25, -37}, {28, -37}, -3},
      {L, {25, -37}, {25, -20}, {}, 0},
      {L, {25, -20}, {22, -20}, {}, 0},
      {A, {22, -20}, {20.9107f, -19.6773f}, {22, -18}, -2},
      {A, {20.9107f, -19.6773f}, {20.3227f, -19.0893f}, {21.1f, -18.9f}, -0.8f},
      {A, {20.3227f, -19.0893f}, {20, -18}, {22, -18}, -2},
      {L, {20, -18}, {20, -1.3f}, {}, 0},
      {L, {20, -1.3f}, {19, -0.3f}, {}, 0},
      {L, {19, -0.3f}, {14.5f, -0.3f}, {}, 0},
      {L, {14.5f, -0.3f}, {14, -0.8f}, {}, 0},
      {L, {14, -0.8f}, {14, -14.6f}, {}, 0},
      {A, {14, -14.6f}, {13.6f, -15}, {13.6f, -14.6f}, -0.4f},
      {L, {13.6f, -15}, {12, -15}, {}, 0},
      {L, {12, -15}, {12, -30}, {}, 0},
      {L, {12, -30}, {0, -37.2103f}, {}, 0},
  };
  constexpr double kOnShape = 0.005;
  for (const float step : {3.0f, 0.0f}) {
    SCOPED_TRACE("step " + std::to_string(step));
    const Contour profile = RunJob("finish", "finish.~~", step);
    for (const Otr& e : profile) {
      double nearest = 1e9;
      for (const Expected& x : expected) {
        nearest = std::min(nearest, DistanceTo(x, e.end));
      }
      EXPECT_LT(nearest, kOnShape) << "result point (" << e.end.X << ", " << e.end.Z << ")";
    }
    for (const Expected& x : expected) {
      // Where a fillet runs tangentially into a face there is no corner to meet: the chain of
      // short arcs reaches the face a little way along it.
      const bool tangent = (x.end.X == 28 && x.end.Z == -40) || (x.end.X == 25 && x.end.Z == -37) ||
                           (x.end.X == 22 && x.end.Z == -20) || (x.end.X == 20 && x.end.Z == -18);
      if (tangent) {
        continue;
      }
      double nearest = 1e9;
      for (const Otr& e : profile) {
        nearest = std::min(nearest,
                           static_cast<double>(std::hypot(e.end.X - x.end.X, e.end.Z - x.end.Z)));
      }
      EXPECT_LT(nearest, kOnShape) << "drawing corner (" << x.end.X << ", " << x.end.Z << ")";
    }
  }
}

} // namespace
} // namespace turnsim
