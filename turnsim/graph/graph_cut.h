// What the cut step asks of the contour graph: the profile that remains of the workpiece after
// one motion, or the reason why the workpiece must stay as it was.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/messages.h"
#include "turnsim/geometry/contour.h"

namespace turnsim {

// The cut step's message for a cut that would reach the part the machine holds.
inline constexpr std::string_view kSpindleCutMessage = "Can't cut SHPINDEL!";

// Keeps what a try showed, to be shown only when it is the try that counts.
class HeldMessages : public base::Messages {
public:
  void Show(std::string_view text) override { texts.emplace_back(text); }
  void Beep() override { ++beeps; }
  void Replay() const;
  std::vector<std::string> texts;
  int beeps = 0;
};

enum class GraphCutReason {
  Cut,          // the path finder kept a loop: `path` is it, not yet finished
  Rapid,        // a rapid move cuts nothing: `path` is the workpiece
  NothingToCut, // the swept region splits no workpiece element: `path` is the workpiece
  Spindle,      // refused: a crossing lies on a spindle element
  NoVertex,     // refused: a piece end had no vertex (the graph has shown its message)
  NoProfile,    // refused: the search kept no loop with anything off the axis
};

struct GraphCutResult {
  // True when the cut must not change the profile; `path` then holds the workpiece.
  bool refused = false;
  GraphCutReason reason = GraphCutReason::Cut;
  // The contour for FinishCutProfile: the kept loop from its element of least start Z, without
  // the elements on the axis; the workpiece itself when nothing was cut or the cut is refused.
  Contour path;
  // True when the part was taken apart at a pinch and a closed pocket (air inside the part,
  // touching its outline at a point) was dropped with it: the region removed what a profile can
  // show, and removes the rest once a later cut opens the pocket.
  bool pocketLeft = false;
  // Signed areas (SignedArea) of the workpiece and, for a cut that was not refused, of `path`:
  // what a cut removed, without measuring both profiles again. CutRegion sets them.
  double workpieceArea = 0.0;
  double pathArea = 0.0;
  // CutRegion: the kept profile came from the region as given, not moved, and was not taken
  // apart at a pinch; `touches`: it touches itself somewhere (a pinch it kept).
  bool asGiven = true;
  bool touches = false;
  // A text the cut step shows: kSpindleCutMessage for a spindle refusal, empty otherwise. The
  // graph shows its own messages ("WhatNumber: ...", "PathFinder: ...") itself.
  std::string_view message;
};

// A stretch of a profile cut on its own: the workpiece holds the elements the region comes near
// and one element beyond each end (or the profile's end), and is closed by lines that keep away
// from the region (see GRAF).
struct Stretch {
  // The whole profile's signed area, which the allowance for rounding scales with.
  double wholeArea = 0.0;
  // Lines from the stretch's last point that, with a line back to its first point, close it
  // away from the region (none: the chord between its ends does).
  Contour closure;
};

// Builds the graph of the workpiece profile and the swept region of one motion, runs the path
// finder and reads the spindle markers. `rapid`: the speed mode is rapid traverse. `closure`:
// as the graph takes it (GRAF).
GraphCutResult CutWithGraph(const Contour& workpiece, const Contour& swept, bool rapid,
                            std::size_t closure = 0);

// The cut of one region as the cut step makes it: CutWithGraph, its kept loop finished
// (FinishCutProfile) into `path`, and the result checked. A remaining profile that crosses itself
// or holds more than the workpiece did betrays a crossing that the hundredths rule merged away;
// the region is then moved by a micron or two, less than the rule can tell, and cut again. When
// no try gives a sound profile, the cut is refused (reason NoProfile) and the workpiece stays.
// With `stretch`, the workpiece is a stretch of a profile; the result is the stretch after the
// cut, from the same first point to the same last point.
GraphCutResult CutRegion(const Contour& workpiece, const Contour& swept, bool rapid,
                         const Stretch* stretch = nullptr);

// Replaces each run of the region's elements that lies wholly beyond one side of the box round
// the (closed) workpiece, well beyond every reach of the graph, by the line between the run's
// ends, where that leaves the region running the way it ran. The graph then gives the same
// pieces and the same result: such a run crosses nothing, none of its points is asked about,
// and a ray towards +Z from any point of the workpiece's box crosses the run as often, odd or
// even, as the line (never, or exactly when the run's ends lie either side of it). Returns
// whether a run was replaced.
bool DropFarRuns(const Contour& workpiece, Contour& region);

} // namespace turnsim
