// Checks of a machining program as it runs: rapids into the part, the holder or the jaws in the
// way, cuts into the held stretch. They watch the simulation and change nothing of it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "turnsim/checks/reference_geometry.h"
#include "turnsim/geometry/contour.h"
#include "turnsim/input/cldata.h"
#include "turnsim/simulation/simulation.h"

namespace turnsim {

enum class FindingKind {
  RapidIntoPart,   // a rapid motion whose insert sweeps through material
  HolderCollision, // the holder sweeps through material the insert does not remove first
  JawCollision,    // the insert or the holder sweeps into the chuck jaws
  HeldStretch,     // a motion the cut refused because it would reach the held stretch
};

// An overlap of at most this many mm² is taken as touching, not as a collision.
inline constexpr double kFindingMinArea = 0.01;

struct Finding {
  FindingKind kind = FindingKind::RapidIntoPart;
  std::int32_t command = 0;  // 1-based number of the program record the motion was made of
  XZPoint start;             // where the program's motion starts
  XZPoint end;               // and ends (over all of its animation steps)
  double area = 0.0;         // mm² of the overlap
  std::string tool;          // the tool's inst.lib key, "010" for tool 1
  std::int32_t lastStep = 0; // index in CommandList of the last animation step joined
};

// "rapid into the part", "holder collision", "jaw collision", "cut into the held stretch".
std::string_view FindingKindText(FindingKind kind);
// "rapid", "holder", "jaw", "held": the kind in machine-read summaries.
std::string_view FindingKindKey(FindingKind kind);
// "command 37: rapid into the part at Z -12.5 X 14 (2.31 mm2), tool 010": the motion's end.
std::string FindingLine(const Finding& finding);

// Watches one simulation: MotionStarting before each motion's cut with the profile the cut
// takes, MotionDone after it. Findings of consecutive steps of one motion are joined into one;
// a straight rapid, which cuts nothing, is checked whole at its first step.
// The first motion of a program starts where no record put the tool (the reader's origin, on
// the axis at the face): it is not checked. A cursor that went back means a new run: the
// findings of the last one are forgotten.
class ProgramChecker {
public:
  explicit ProgramChecker(const Simulation& sim) : sim_(sim) {}

  void MotionStarting(const Contour& profile, const CldataCommand& command);
  void MotionDone();
  // Forgets the findings, for a model opened anew.
  void Clear();

  const std::vector<Finding>& Findings() const { return findings_; }

private:
  struct ToolPolygons {
    Contour insertOutline;
    std::vector<std::string> holderPoints;
    float holderParams[3] = {0, 0, 0};
    reference::Poly insert;
    reference::Poly holder;                    // whole, about the tool point
    std::vector<reference::Poly> holderPieces; // convex pieces of the holder
    reference::Box insertBox;
    reference::Box holderBox;
    bool valid = false;
  };

  std::int32_t CommandNumber() const;
  // Indices in CommandList of the first and the last animation step of the program's motion
  // that the current step belongs to.
  std::pair<std::size_t, std::size_t> MotionSteps() const;
  // Whether the current step is not the first of its motion: the cheap half of MotionSteps.
  bool ContinuesMotion() const;
  void UpdateTool();
  void UpdatePart(const Contour& profile);
  void UpdateJaw();
  void Report(FindingKind kind, const reference::MultiPoly& overlap);

  const Simulation& sim_;
  std::vector<Finding> findings_;
  ToolPolygons tool_;
  Contour partProfile_;
  reference::Poly part_;
  reference::Box partBox_;
  bool partValid_ = false;
  // The jaw for the machine and part it was made for.
  reference::Poly jaw_;
  reference::Box jawBox_;
  float jawKey_[6] = {};
  bool jawValid_ = false;
  // The motion being cut.
  CldataCommand command_;
  std::int32_t step_ = -1;
  std::int32_t firstMotion_ = -1; // program record of the run's first motion
  std::int64_t refusedBefore_ = 0;
};

// A simple polygon cut into convex pieces (triangles, ear by ear, joined again where the join
// stays convex), for sweeping each as a hull.
std::vector<reference::Poly> ConvexPieces(const reference::Poly& polygon);

// The region that `pieces` (about the tool point) sweep along motion `command`: the union of
// each piece's sweep. With `near`, only the pieces for whose reach (the box that the piece's box
// sweeps) it says true.
reference::MultiPoly SweptPieces(const std::vector<reference::Poly>& pieces,
                                 const CldataCommand& command,
                                 const std::function<bool(const reference::Box&)>& near = {});

} // namespace turnsim
