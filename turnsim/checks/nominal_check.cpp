// Boost's overlay reads values that GCC cannot see are always set.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "turnsim/checks/nominal_check.h"

#include <algorithm>
#include <charconv>
#include <fstream>

#include "turnsim/checks/reference_geometry.h"
#include "turnsim/input/file_error.h"
#include "turnsim/input/modt_model.h"
#include "turnsim/input/profile_check.h"

namespace turnsim {

namespace bg = boost::geometry;
using reference::MultiPoly;
using reference::Poly;
using reference::Pt;

namespace {

// Points along a piece's outline no farther apart than this are measured; between them the
// distance to the other outline changes by less than half of it.
constexpr double kMeasureSpacing = 0.002;

// The pieces of `a` outside `b` that reach farther than `tolerance` from `b`.
Deviation Outside(const Poly& a, const Poly& b, double tolerance) {
  MultiPoly pieces;
  bg::difference(a, b, pieces);
  Deviation d;
  bool any = false;
  for (const Poly& piece : pieces) {
    // Most pieces are slivers along a shared outline: their box tells at once that they are
    // too thin to matter.
    reference::Box box;
    bg::envelope(piece, box);
    const double width = box.max_corner().x() - box.min_corner().x();
    const double height = box.max_corner().y() - box.min_corner().y();
    if (std::min(width, height) <= tolerance) {
      continue;
    }
    reference::Line ring(piece.outer().begin(), piece.outer().end());
    reference::Line dense;
    bg::densify(ring, dense, kMeasureSpacing);
    double farthest = 0.0;
    for (const Pt& p : dense) {
      farthest = std::max(farthest, bg::distance(p, b));
    }
    if (farthest <= tolerance) {
      continue;
    }
    d.area += bg::area(piece);
    d.distance = std::max(d.distance, farthest);
    d.minZ = any ? std::min(d.minZ, box.min_corner().x()) : box.min_corner().x();
    d.maxZ = any ? std::max(d.maxZ, box.max_corner().x()) : box.max_corner().x();
    any = true;
  }
  return d;
}

std::string Fixed(double value, int decimals) {
  char buffer[64];
  const auto printed =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return std::string(buffer, printed.ptr);
}

} // namespace

Contour ReadNominalProfile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) {
    throw FileError("Can't open the nominal model " + path + ".");
  }
  Contour profile = ModtModel::ParseProfile(in);
  if (in.bad()) {
    throw FileError("Can't read the nominal model " + path + ".");
  }
  CheckModelProfile(profile, path);
  return profile;
}

NominalComparison CompareWithNominal(const Contour& finished, const Contour& nominal,
                                     double tolerance) {
  const Poly a = reference::PolygonOf(reference::ProfilePoints(finished));
  const Poly b = reference::PolygonOf(reference::ProfilePoints(nominal));
  NominalComparison result;
  result.tolerance = tolerance;
  result.left = Outside(a, b, tolerance);
  result.gouge = Outside(b, a, tolerance);
  return result;
}

std::string DeviationLine(const char* what, const Deviation& d) {
  if (!d.Found()) {
    return {};
  }
  return std::string(what) + ": " + Fixed(d.area, 2) + " mm2, up to " + Fixed(d.distance, 3) +
         " mm, Z " + Fixed(d.minZ, 3) + " .. " + Fixed(d.maxZ, 3);
}

} // namespace turnsim
