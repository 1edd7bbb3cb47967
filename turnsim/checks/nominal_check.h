// The finished part compared with the part as drawn: material left on it and gouges cut into
// it, each as an area, the largest distance between the two outlines and where along Z.
#pragma once

#include <string>

#include "turnsim/geometry/contour.h"

namespace turnsim {

inline constexpr double kDefaultTolerance = 0.01;

// One side of the comparison: the pieces that lie farther than the tolerance from the other
// outline, taken together.
struct Deviation {
  double area = 0.0;     // mm²
  double distance = 0.0; // mm, the largest distance of a point of these pieces from the other part
  double minZ = 0.0;     // the Z range the pieces span
  double maxZ = 0.0;
  bool Found() const { return distance > 0.0; }
};

struct NominalComparison {
  Deviation left;  // material of the finished part outside the nominal part
  Deviation gouge; // nominal part that the finished part lacks
  double tolerance = kDefaultTolerance;
  bool Beyond() const { return left.Found() || gouge.Found(); }
};

// Reads the profile of a MODT model of the finished part. Throws FileError when the file cannot
// be read and ConversionError when it holds no sound profile (as a model opened to be cut).
Contour ReadNominalProfile(const std::string& path);

// Compares two profiles (each closed by the lathe axis). Pieces whose points all lie within
// `tolerance` of the other outline are not counted.
NominalComparison CompareWithNominal(const Contour& finished, const Contour& nominal,
                                     double tolerance = kDefaultTolerance);

// "material left: 12.3 mm2, up to 0.2 mm, Z -40 .. -10" (or "gouge: ..."), or "" when not found.
std::string DeviationLine(const char* what, const Deviation& deviation);

} // namespace turnsim
