// Vectors, colours and 4 x 4 matrices of the retained-mode layer. Matrices follow the row-vector
// convention: a point p is transformed as p * M, and row 4 holds the translation.
#pragma once

#include <array>

namespace kinora::rm {

struct Vector {
  float x = 0, y = 0, z = 0;
  friend bool operator==(const Vector&, const Vector&) = default;
};

Vector operator+(Vector a, Vector b);
Vector operator-(Vector a, Vector b);
Vector operator*(Vector a, float s);
float Dot(Vector a, Vector b);
Vector Cross(Vector a, Vector b);
float Length(Vector a);
// The vector scaled to length 1; the zero vector stays zero (it has no direction).
Vector Normalized(Vector a);

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

struct Matrix {
  std::array<std::array<float, 4>, 4> m{};
  friend bool operator==(const Matrix&, const Matrix&) = default;

  static Matrix Identity();
  static Matrix Translation(Vector t);
  static Matrix Scale(Vector s);
  // A rotation by `theta` radians about `axis` through the origin (the axis need not be of unit
  // length; a zero axis gives the identity).
  static Matrix Rotation(Vector axis, float theta);
};

// a * b: first a, then b, for row vectors.
Matrix operator*(const Matrix& a, const Matrix& b);
// The point p * m (w = 1, no division: the matrices here are affine).
Vector TransformPoint(Vector p, const Matrix& m);
// The direction d * m without the translation.
Vector TransformDirection(Vector d, const Matrix& m);
// The inverse of an affine matrix (last column 0, 0, 0, 1); a singular linear part gives the
// identity of its linear part, so a collapsed frame never produces infinities.
Matrix InverseAffine(const Matrix& m);

} // namespace kinora::rm
