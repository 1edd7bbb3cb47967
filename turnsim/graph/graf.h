// The contour graph of one cut step: the workpiece profile and the region swept by the tool,
// split at their crossings into directed edges, and the path finder that keeps the boundary of
// the face beside the part the machine holds as the remaining profile.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "turnsim/geometry/contour.h"
#include "turnsim/graph/graf_edge.h"
#include "turnsim/graph/graf_vertex.h"

namespace turnsim {

// Values of the spindle markers.
inline constexpr std::int32_t kSpindleMarkAReset = -1;
inline constexpr std::int32_t kSpindleMarkBReset = -10;
inline constexpr std::int32_t kSpindleMarkHit = 1976;

// How far GetResult went.
enum class GrafStatus {
  NotRun,       // GetResult has not been asked yet
  Rapid,        // a rapid move: nothing computed, the workpiece is the result
  NothingToCut, // the split found no crossing that splits the workpiece: the workpiece
  NoVertex,     // a piece end had no vertex ("WhatNumber: ..." shown): the workpiece
  Searched,     // the path finder ran: the kept loop (empty when it closed none)
};

// Lives for one cut step: construct (or Reset), GetResult once, copy the result, then read the
// spindle markers. Messages go through ShowMessage.
class GRAF {
public:
  // An empty graph, to be Reset for a cut.
  GRAF() = default;
  // `closure` 0: the workpiece is a whole profile, closed along the axis. Else it is a stretch of
  // a profile followed by closure - 1 lines, which the closing line from their last point back
  // to the stretch's first completes into a closure that lies away from the region: the kept
  // loop leaves the closure out and begins after it, where a whole profile's loop begins after
  // its run along the axis.
  GRAF(const Contour& workpiece, const Contour& swept, std::size_t closure = 0);

  // Makes the graph the one constructed from these, keeping the room its lists took: the cut
  // step builds thousands of graphs of much the same size.
  void Reset(const Contour& workpiece, const Contour& swept, std::size_t closure = 0);

  // The split tries only pairs of elements whose boxes come within reach of each other; this
  // makes it try every pair, the reference the tests compare it with.
  void SplitEveryPair() { everyPair_ = true; }
  // The polygons that tell which side of a contour a piece lies on work out their arcs' chords
  // only near the points they are asked about; this makes them walk every chord.
  void WalkEveryChord() { everyChord_ = true; }

  // The remaining profile, valid while the graph lives. A rapid move cuts nothing and returns
  // the workpiece without building anything. Asking again returns the same result.
  const Contour& GetResult(bool rapid);

  // Reset (-1, -10) when the graph is constructed; both become 1976 when any crossing lies on a
  // workpiece element whose spindle byte is set.
  std::int32_t SpindleMarkA() const { return spindleMarkA_; }
  std::int32_t SpindleMarkB() const { return spindleMarkB_; }
  // The markers ask the cut step to refuse the cut: equal and not -1.
  bool SpindleHit() const {
    return spindleMarkA_ == spindleMarkB_ && spindleMarkA_ != kSpindleMarkAReset;
  }

  // Which side of the region (`region`) or of the closed workpiece the middle of the edge lies
  // on, as the search tells it: +1 inside, -1 outside, 0 on the boundary. For a graph that
  // GetResult has searched (Status() Searched).
  std::int32_t SideOfPolygon(const GrafEdge& edge, bool region) {
    return SideOf(region ? sweptPolygon_ : workpiecePolygon_, edge);
  }

  GrafStatus Status() const { return status_; }
  bool Failed() const { return failed_; }

  // The stages' products, for inspection. Workpiece pieces end with the pieces of the closing
  // line (from the profile's last point back to its first).
  const Contour& WorkpiecePieces() const { return workpiecePieces_; }
  const Contour& SweptPieces() const { return sweptPieces_; }
  const std::vector<GrafVertex>& Vertices() const { return vertices_; }
  const std::vector<GrafEdge>& Edges() const { return edges_; }
  const std::vector<GrafEdge>& Path() const { return path_; }
  double BestArea() const { return bestArea_; }
  std::int32_t StartVertex() const { return startVertex_; }
  // Work of the search: edges walked and loops closed.
  std::int64_t SearchSteps() const { return searchSteps_; }
  std::int64_t LoopsFound() const { return loopsFound_; }

private:
  // Split (graf_split.cpp).
  // A box round an element: its ends for a line, its whole circle for an arc.
  struct Box {
    double zMin = 0;
    double zMax = 0;
    double xMin = 0;
    double xMax = 0;
  };
  static Box BoxOf(const Otr& element);
  static Box PointsBox(const std::vector<XZPoint>& points);
  static bool BoxesMeet(const Box& a, const Box& b, double reach) {
    return a.zMin <= b.zMax + reach && b.zMin <= a.zMax + reach && a.xMin <= b.xMax + reach &&
           b.xMin <= a.xMax + reach;
  }
  void SplitAll();
  // `index`: the element's place in its own contour (the closing line follows the workpiece).
  // `boxes`: those of `against`, for a workpiece element (a region's element reads which pairs
  // are near from the workpiece's split).
  void SplitElement(const Otr& element, std::size_t index, const Contour& against,
                    const std::vector<Box>& boxes, bool workpieceElement);
  void ADDXZR(int selector, const std::vector<XZPoint>& points, const Otr& element);
  Otr ClosingLine() const;

  // Vertices, edges and ways (graf_build.cpp).
  void BuildVertices();
  // `byKey`: set when the vertex is the one of p's own hundredths.
  std::int32_t FindVertex(XZPoint p, bool* byKey = nullptr) const;
  std::int32_t WhatNumber(XZPoint p);
  bool BuildEdges();
  void BuildWays();

  // A closed contour as a polygon: the start of every element, and between an arc's ends the
  // points of its chords, which are worked out only once a point near the arc is asked about.
  // Far from the arc's box no side of them comes near the point, and a ray from the point
  // crosses them as often, odd or even, as the one chord across the arc: the answer is the one
  // the polygon with every chord gives. The same holds for a block of an arc's chords, whose
  // points are worked out only once a point near the block's box is asked about.
  struct ChordPolygon {
    struct Arc {
      std::size_t at = 0; // the arc's start among the points
      Box box;            // its circle's and its chords' box
      // What places its chords' points.
      XZPoint centre;
      double radius = 0;
      double startAngle = 0;
      double length = 0;
      bool decreasing = false;
      std::int32_t pieces = 1;
      // Its chords' points between its start and the next element's, once asked for: the
      // pieces - 1 points of `chords` from `inner` on, point i at inner + i - 1. The points
      // between blocks come first, with the blocks' boxes from `firstBlock` on; a block's other
      // points once a point near its box is asked about.
      bool built = false;
      std::size_t inner = 0;
      std::size_t firstBlock = 0;
      bool inBlocks = false; // false: its blocks turn too far to bound, a near arc is walked whole
    };
    std::vector<XZPoint> points;
    std::vector<XZPoint> chords; // the inner points of every arc built so far
    std::vector<Box> blockBoxes;
    std::vector<unsigned char> blockBuilt;
    std::vector<Arc> arcs; // in the order of their starts
    Box box;               // holds every point of the polygon
    bool everyChord = false;
    // Empties the polygon, keeping the room its lists took.
    void Clear() {
      points.clear();
      chords.clear();
      blockBoxes.clear();
      blockBuilt.clear();
      arcs.clear();
      everyChord = false;
    }
  };
  // Works out the points between the arc's blocks and their boxes; `next`: the point its last
  // chord runs to.
  static void BuildArcBlocks(ChordPolygon& polygon, ChordPolygon::Arc& arc, XZPoint next);
  template <typename Near>
  static void MakeChordPolygon(const Contour& contour, Near near, ChordPolygon& polygon);
  // Point i of the arc's chords (0: its start).
  static XZPoint ChordPoint(const ChordPolygon::Arc& arc, std::int32_t i);

  // Search (graf_path_finder.cpp).
  void BuildPolygons();
  std::int32_t StartEdge();
  bool InsideSwept(const GrafEdge& edge);
  // +1 when the middle of the edge lies inside the polygon, -1 outside, 0 on its boundary.
  // `box` bounds the polygon: a point outside it is outside at once.
  static std::int32_t SideOf(ChordPolygon& polygon, const GrafEdge& edge);
  bool LoopStaysInThePart(const std::vector<std::int32_t>& loop);
  void PathFinder();
  void ConvertPath();

  bool everyPair_ = false;
  bool everyChord_ = false;
  std::size_t closure_ = 0;
  // SplitAll's and SplitElement's buffers.
  std::vector<Box> sweptBoxes_;
  Contour against_;
  std::vector<XZPoint> splitPoints_;
  std::vector<XZPoint> splitUnique_;
  std::vector<double> splitAlong_;
  // The crossings of workpiece element i with swept element j at i * swept size + j, found while
  // the workpiece is split and read again while the region is: each pair is intersected once.
  std::vector<XZSegment> crossings_;
  std::vector<unsigned char> crossingKnown_;
  // Whether the boxes of the pair at the same place come within reach of each other (1), found
  // while the workpiece is split; the others of one element, in order.
  std::vector<unsigned char> nearPairs_;
  std::vector<std::size_t> splitNear_;
  bool failed_ = false;
  bool anyCrossing_ = false;
  GrafStatus status_ = GrafStatus::NotRun;
  std::vector<GrafEdge> edges_;
  std::vector<GrafVertex> vertices_;
  // The vertex of each piece's start where it cannot change any more (-1: look it up again).
  std::vector<std::int32_t> workpieceStartVertices_;
  std::vector<std::int32_t> sweptStartVertices_;
  // BuildEdges' vertices of the edges' starts.
  std::vector<std::int32_t> workpieceStarts_;
  std::vector<std::int32_t> sweptStarts_;
  Contour workpiece_;
  Contour swept_;
  Contour workpiecePieces_;
  Contour sweptPieces_;
  std::vector<GrafEdge> path_;
  double bestArea_ = -10.0;
  std::int32_t startVertex_ = 0;
  Contour result_;
  Contour joined_; // ConvertPath's buffer

  std::int32_t spindleMarkA_ = kSpindleMarkAReset;
  std::int32_t spindleMarkB_ = kSpindleMarkBReset;

  // Vertex numbers by key, open addressed in one block: a graph adds a few dozen vertices and
  // looks them up many times over.
  class VertexTable {
  public:
    // Empties the table and makes room for `most` vertices.
    void Reset(std::size_t most);
    // The number added with `key`, or -1.
    std::int32_t Find(std::uint64_t key) const;
    // Adds `key` unless it is there already.
    void Add(std::uint64_t key, std::int32_t number);
    // False when no key lies within one count of (x, z) in both counts: the table then holds
    // none of the neighbours of (x, z).
    bool MayHoldNear(std::int32_t x, std::int32_t z) const;

  private:
    std::size_t SlotOf(std::uint64_t key) const;
    std::vector<std::uint64_t> keys_;
    std::vector<std::int32_t> numbers_; // -1: an empty slot
    std::size_t count_ = 0;
    // The X counts and the Z counts of the keys, modulo kCountBits, as bits.
    static constexpr std::uint32_t kCountBits = 1024;
    std::array<std::uint64_t, kCountBits / 64> xCounts_{};
    std::array<std::uint64_t, kCountBits / 64> zCounts_{};
  };
  // Vertex number by the hundredths counts of a point: SamePoint's rule as a key.
  VertexTable vertexByPoint_;
  bool whatNumberShown_ = false;

  // The swept region and the closed workpiece as polygons of chords, for telling which side of
  // them a piece lies on.
  ChordPolygon sweptPolygon_;
  ChordPolygon workpiecePolygon_;
  Contour closedWorkpiece_; // BuildPolygons' buffer
  // PathFinder's buffers: the ways out of every vertex, the edges taken and the loop.
  std::vector<std::int32_t> wayStart_;
  std::vector<std::int32_t> ways_;
  std::vector<std::int32_t> waysFilled_;
  std::vector<bool> taken_;
  std::vector<std::int32_t> loop_;
  bool noWayShown_ = false;
  std::int64_t searchSteps_ = 0;
  std::int64_t loopsFound_ = 0;
};

} // namespace turnsim
