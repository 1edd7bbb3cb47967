// Vertices, directed edges and the ways out of every vertex, built from the split pieces.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/messages.h"
#include "turnsim/geometry/primitives.h"
#include "turnsim/graph/graf.h"

namespace turnsim {

namespace {

// Two points are the same point when their hundredths counts of X and of Z agree (SamePoint),
// so the pair of counts identifies a vertex.
std::uint64_t KeyOf(std::int32_t x, std::int32_t z) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
         static_cast<std::uint32_t>(z);
}

std::uint64_t PointKey(XZPoint p) {
  return KeyOf(ToHundredths(p.X), ToHundredths(p.Z));
}

// Two ends of a joint this far apart, though not the same point under the hundredths rule, are
// still one joint: their coordinates round to neighbouring hundredths.
constexpr float kLargestJointGap = 0.02f;

// Points closer than this are one vertex, whatever hundredths they round to.
constexpr float kSameVertex = 0.01f;

GrafEdge EdgeFrom(const Otr& piece) {
  GrafEdge edge;
  edge.type = piece.type;
  edge.start = piece.start;
  edge.end = piece.end;
  edge.centre = piece.centre;
  edge.radius = piece.radius;
  edge.fixed = piece.spindle != 0;
  return edge;
}

} // namespace

void GRAF::VertexTable::Reset(std::size_t most) {
  std::size_t size = 16;
  while (size < 2 * most) {
    size *= 2;
  }
  keys_.assign(size, 0);
  numbers_.assign(size, -1);
  count_ = 0;
  xCounts_.fill(0);
  zCounts_.fill(0);
}

namespace {

// The bit of a count modulo the bits' number, and whether a count or its neighbours have one.
void SetCountBit(std::uint64_t* bits, std::uint32_t n, std::int32_t count) {
  const std::uint32_t at = static_cast<std::uint32_t>(count) % n;
  bits[at / 64] |= std::uint64_t{1} << (at % 64);
}

bool CountBitNear(const std::uint64_t* bits, std::uint32_t n, std::int32_t count) {
  for (const std::int32_t d : {-1, 0, 1}) {
    const std::uint32_t at = static_cast<std::uint32_t>(count + d) % n;
    if ((bits[at / 64] >> (at % 64)) & 1u) {
      return true;
    }
  }
  return false;
}

} // namespace

bool GRAF::VertexTable::MayHoldNear(std::int32_t x, std::int32_t z) const {
  return CountBitNear(xCounts_.data(), kCountBits, x) &&
         CountBitNear(zCounts_.data(), kCountBits, z);
}

std::size_t GRAF::VertexTable::SlotOf(std::uint64_t key) const {
  // Fibonacci hashing spreads neighbouring hundredths over the table; probing is linear.
  const std::size_t mask = keys_.size() - 1;
  std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
  while (numbers_[slot] >= 0 && keys_[slot] != key) {
    slot = (slot + 1) & mask;
  }
  return slot;
}

std::int32_t GRAF::VertexTable::Find(std::uint64_t key) const {
  return keys_.empty() ? -1 : numbers_[SlotOf(key)];
}

void GRAF::VertexTable::Add(std::uint64_t key, std::int32_t number) {
  if (2 * (count_ + 1) > keys_.size()) {
    // Full beyond half: every entry goes into a table twice the size.
    std::vector<std::uint64_t> keys = std::move(keys_);
    std::vector<std::int32_t> numbers = std::move(numbers_);
    Reset(count_ + 1);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (numbers[i] >= 0) {
        Add(keys[i], numbers[i]);
      }
    }
  }
  const std::size_t slot = SlotOf(key);
  if (numbers_[slot] < 0) {
    keys_[slot] = key;
    numbers_[slot] = number;
    ++count_;
    SetCountBit(xCounts_.data(), kCountBits, static_cast<std::int32_t>(key >> 32));
    SetCountBit(zCounts_.data(), kCountBits, static_cast<std::int32_t>(key & 0xFFFFFFFFu));
  }
}

std::int32_t GRAF::FindVertex(XZPoint p, bool* byKey) const {
  const std::int32_t x = ToHundredths(p.X);
  const std::int32_t z = ToHundredths(p.Z);
  const std::int32_t exact = vertexByPoint_.Find(KeyOf(x, z));
  if (byKey != nullptr) {
    *byKey = exact >= 0;
  }
  if (exact >= 0) {
    return exact;
  }
  // Points a few microns apart can round to neighbouring hundredths: a crossing computed just
  // past an element's end would otherwise become a vertex of its own, joined to the end by a
  // piece a few microns long whose direction is noise. Such a point takes the vertex of a
  // neighbouring hundredth that lies within kSameVertex.
  std::int32_t nearest = -1;
  float nearestDistance = kSameVertex;
  if (!vertexByPoint_.MayHoldNear(x, z)) {
    return nearest;
  }
  for (std::int32_t dx = -1; dx <= 1; ++dx) {
    for (std::int32_t dz = -1; dz <= 1; ++dz) {
      if (dx == 0 && dz == 0) {
        continue; // looked up above
      }
      const std::int32_t found = vertexByPoint_.Find(KeyOf(x + dx, z + dz));
      if (found < 0) {
        continue;
      }
      const float d = Distance(p, vertices_[static_cast<std::size_t>(found)].point);
      if (d < nearestDistance) {
        nearest = found;
        nearestDistance = d;
      }
    }
  }
  return nearest;
}

void GRAF::BuildVertices() {
  vertexByPoint_.Reset(workpiecePieces_.size() + sweptPieces_.size() + 2);
  // The vertex of a point found by its own hundredths, or added for it, stays its vertex; one
  // found among the neighbouring hundredths may change as vertices are added.
  const auto add = [this](XZPoint p) {
    bool byKey = false;
    const std::int32_t found = FindVertex(p, &byKey);
    if (found >= 0) {
      return byKey ? found : -1;
    }
    GrafVertex vertex;
    vertex.number = static_cast<std::int32_t>(vertices_.size());
    vertex.point = p;
    vertexByPoint_.Add(PointKey(p), vertex.number);
    vertices_.push_back(vertex);
    return vertex.number;
  };
  for (const Contour* pieces : {&workpiecePieces_, &sweptPieces_}) {
    std::vector<std::int32_t>& starts =
        pieces == &workpiecePieces_ ? workpieceStartVertices_ : sweptStartVertices_;
    starts.resize(pieces->size());
    for (std::size_t i = 0; i < pieces->size(); ++i) {
      starts[i] = add((*pieces)[i].start);
    }
    if (!pieces->empty()) {
      add(pieces->back().end);
    }
  }
}

std::int32_t GRAF::WhatNumber(XZPoint p) {
  const std::int32_t number = FindVertex(p);
  if (number < 0 && !whatNumberShown_) {
    base::ShowMessage("WhatNumber: Can't find point's number.");
    whatNumberShown_ = true;
  }
  return number;
}

bool GRAF::BuildEdges() {
  // The workpiece edges begin with the first spindle piece, so that every loop runs through
  // the part the machine holds; the closing line is already the last workpiece piece.
  const std::size_t n = workpiecePieces_.size();
  std::size_t k = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (workpiecePieces_[i].spindle == 1) {
      k = i;
      break;
    }
  }
  edges_.reserve(n + sweptPieces_.size());
  for (std::size_t j = 0; j < n; ++j) {
    edges_.push_back(EdgeFrom(workpiecePieces_[(k + j) % n]));
  }
  for (const Otr& piece : sweptPieces_) {
    GrafEdge edge = EdgeFrom(piece);
    edge.start = piece.end;
    edge.end = piece.start;
    edge.radius = -piece.radius;
    edge.fixed = false;
    edges_.push_back(edge);
  }
  // Each piece ends where the next piece of its chain starts: the end takes that start's vertex.
  // Looking the end up by its own point instead could miss, where a joint of the profile lies a
  // little off and its two ends round to different hundredths.
  std::vector<std::int32_t>& workpieceStarts = workpieceStarts_;
  workpieceStarts.resize(n);
  for (std::size_t j = 0; j < n; ++j) {
    const std::int32_t known = workpieceStartVertices_[(k + j) % n];
    workpieceStarts[j] = known >= 0 ? known : WhatNumber(edges_[j].start);
  }
  const std::size_t m = sweptPieces_.size();
  std::vector<std::int32_t>& sweptStarts = sweptStarts_;
  sweptStarts.resize(m);
  for (std::size_t i = 0; i < m; ++i) {
    const std::int32_t known = sweptStartVertices_[i];
    sweptStarts[i] = known >= 0 ? known : WhatNumber(sweptPieces_[i].start);
  }
  // A joint whose two ends lie farther apart than rounding explains is a gap in the chain: the
  // end has no vertex of its own.
  const auto gap = [](XZPoint end, XZPoint next) {
    return !SamePoint(end, next) && Distance(end, next) > kLargestJointGap;
  };
  bool complete = true;
  for (std::size_t j = 0; j < n; ++j) {
    if (gap(edges_[j].end, edges_[(j + 1) % n].start)) {
      complete = false;
    }
  }
  for (std::size_t i = 0; i < m; ++i) {
    if (gap(sweptPieces_[i].end, sweptPieces_[(i + 1) % m].start)) {
      complete = false;
    }
  }
  if (!complete && !whatNumberShown_) {
    base::ShowMessage("WhatNumber: Can't find point's number.");
    whatNumberShown_ = true;
  }
  for (std::size_t i = 0; i < edges_.size(); ++i) {
    GrafEdge& edge = edges_[i];
    edge.number = static_cast<std::int32_t>(i);
    if (i < n) {
      edge.startVertex = workpieceStarts[i];
      edge.endVertex = workpieceStarts[(i + 1) % n];
    } else {
      // A reversed swept piece runs from the start of the piece after it to its own start.
      const std::size_t piece = i - n;
      edge.startVertex = sweptStarts[(piece + 1) % m];
      edge.endVertex = sweptStarts[piece];
    }
    // A piece start without a vertex leaves the graph without a defined edge: the cut fails.
    if (edge.startVertex < 0 || edge.endVertex < 0) {
      complete = false;
    }
  }
  return complete;
}

void GRAF::BuildWays() {
  // Scanning the edges once in number order gives every vertex the same first and second
  // outgoing edge as scanning them once per vertex.
  for (const GrafEdge& edge : edges_) {
    GrafVertex& vertex = vertices_[static_cast<std::size_t>(edge.startVertex)];
    if (!vertex.present1) {
      vertex.present1 = true;
      vertex.ng1 = edge.number;
    } else if (!vertex.present2) {
      vertex.present2 = true;
      vertex.ng2 = edge.number;
    }
  }
}

} // namespace turnsim
