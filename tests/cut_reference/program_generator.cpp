#include "tests/cut_reference/program_generator.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

#include "turnsim/checks/reference_geometry.h"

namespace turnsim::reference {

namespace {

constexpr double kPi = std::numbers::pi;

double Round3(double v) {
  return std::round(v * 1000.0) / 1000.0;
}

// One element of a random model before it is written out.
struct Piece {
  std::string name;
  bool arc = false;
  double zs = 0, xs = 0, ze = 0, xe = 0, zc = 0, xc = 0, r = 0; // r signed, > 0 clockwise
  bool held = false;
};

Contour ContourOf(const std::vector<Piece>& pieces) {
  Contour c;
  for (const Piece& p : pieces) {
    Otr e;
    e.type = p.arc ? kArc : kLine;
    e.start = {static_cast<float>(p.xs), static_cast<float>(p.zs), 0};
    e.end = {static_cast<float>(p.xe), static_cast<float>(p.ze), 0};
    e.centre = {static_cast<float>(p.xc), static_cast<float>(p.zc), 0};
    e.radius = static_cast<float>(p.r);
    e.spindle = p.held ? 1 : 0;
    c.push_back(e);
  }
  return c;
}

std::string SectionOf(const std::vector<Piece>& pieces) {
  std::ostringstream out;
  out.precision(10);
  int n = 1;
  for (const Piece& p : pieces) {
    out << p.name << ':' << n++ << ':' << (p.arc ? (p.r > 0 ? 1 : -1) : 0)
        << ":0:" << (p.held ? 1 : 0) << '\n';
    out << '*' << p.zs << "\n*" << p.xs << "\n*" << p.ze << "\n*" << p.xe << '\n';
    if (p.arc) {
      out << '*' << p.zc << "\n*" << p.xc << "\n*" << std::fabs(p.r) << '\n';
    }
  }
  return out.str();
}

// An arc from (zs, xs) to (ze, xe), ends left to right, bulging up (convex) or down (concave)
// through `sweep` radians.
Piece ArcPiece(double zs, double xs, double ze, double xe, double sweep, bool convex) {
  const double dz = ze - zs, dx = xe - xs;
  const double chord = std::hypot(dz, dx);
  const double r = chord / (2 * std::sin(sweep / 2));
  const double h = r * std::cos(sweep / 2);
  // Unit normal to the chord pointing up (to +X) for a left-to-right chord.
  const double nz = -dx / chord, nx = dz / chord;
  const double side = convex ? -1.0 : 1.0;
  Piece p;
  p.arc = true;
  p.name = convex ? "CONVEX" : "CONCAVE";
  p.zs = Round3(zs);
  p.xs = Round3(xs);
  p.ze = Round3(ze);
  p.xe = Round3(xe);
  p.zc = Round3((zs + ze) / 2 + side * h * nz);
  p.xc = Round3((xs + xe) / 2 + side * h * nx);
  const double radius = std::hypot(p.zs - p.zc, p.xs - p.xc);
  p.r = convex ? radius : -radius;
  return p;
}

Piece LinePiece(const std::string& name, double zs, double xs, double ze, double xe,
                bool held = false) {
  Piece p;
  p.name = name;
  p.zs = Round3(zs);
  p.xs = Round3(xs);
  p.ze = Round3(ze);
  p.xe = Round3(xe);
  p.held = held;
  return p;
}

// Whether point (z, x) of the piece's line or circle lies on the piece itself.
bool OnPiece(const Piece& p, double z, double x) {
  if (!p.arc) {
    const double dz = p.ze - p.zs, dx = p.xe - p.xs;
    const double t = ((z - p.zs) * dz + (x - p.xs) * dx) / (dz * dz + dx * dx);
    return t >= 0 && t <= 1;
  }
  // Angles measured in the arc's own direction from its start.
  const double sign = p.r > 0 ? -1.0 : 1.0;
  const auto angle = [&](double pz, double px) {
    const double a =
        sign * (std::atan2(px - p.xc, pz - p.zc) - std::atan2(p.xs - p.xc, p.zs - p.zc));
    return std::fmod(std::fmod(a, 2 * kPi) + 2 * kPi, 2 * kPi);
  };
  return angle(z, x) <= angle(p.ze, p.xe);
}

// Whether two consecutive pieces cross again away from the joint where the first ends: two
// convex arcs meeting almost head-on in a valley run into each other just above it.
bool CrossAgain(const Piece& a, const Piece& b) {
  if (!a.arc && !b.arc) {
    return false;
  }
  const Piece& circle = a.arc ? a : b;
  const Piece& other = a.arc ? b : a;
  std::vector<std::pair<double, double>> points;
  const double r = std::fabs(circle.r);
  if (other.arc) {
    const double dz = other.zc - circle.zc, dx = other.xc - circle.xc;
    const double d = std::hypot(dz, dx);
    const double ro = std::fabs(other.r);
    if (d <= 0) {
      return false;
    }
    const double along = (d * d + r * r - ro * ro) / (2 * d);
    const double half2 = r * r - along * along;
    if (half2 < 0) {
      return false;
    }
    const double half = std::sqrt(half2);
    for (const double side : {-half, half}) {
      points.emplace_back(circle.zc + (along * dz - side * dx) / d,
                          circle.xc + (along * dx + side * dz) / d);
    }
  } else {
    const double dz = other.ze - other.zs, dx = other.xe - other.xs;
    const double length = std::hypot(dz, dx);
    const double uz = dz / length, ux = dx / length;
    const double t = (circle.zc - other.zs) * uz + (circle.xc - other.xs) * ux;
    const double across = (circle.zc - other.zs) * ux - (circle.xc - other.xs) * uz;
    const double half2 = r * r - across * across;
    if (half2 < 0) {
      return false;
    }
    for (const double along : {t - std::sqrt(half2), t + std::sqrt(half2)}) {
      points.emplace_back(other.zs + along * uz, other.xs + along * ux);
    }
  }
  for (const auto& [z, x] : points) {
    if (std::hypot(z - a.ze, x - a.xe) > 0.005 && OnPiece(a, z, x) && OnPiece(b, z, x)) {
      return true;
    }
  }
  return false;
}

// Lowest and highest X of an arc piece, from samples along it.
void ArcXRange(const Piece& p, double& lo, double& hi) {
  std::vector<Pt> points;
  Contour c = ContourOf({p});
  AppendElementPoints(points, c.front());
  points.emplace_back(p.ze, p.xe);
  for (const Pt& q : points) {
    lo = std::min(lo, q.y());
    hi = std::max(hi, q.y());
  }
}

GeneratedModel RandomModel(Random& rnd) {
  for (;;) {
    const double left = Round3(-rnd.Uniform(80, 150));
    const double r0 = Round3(rnd.Uniform(15, 35));
    const double heldEnd = Round3(left + rnd.Uniform(15, 30));
    const double top = r0 + 5;
    std::vector<Piece> pieces = {LinePiece("LEFT FACE", left, 0, left, r0, true),
                                 LinePiece("HELD", left, r0, heldEnd, r0, true)};
    double z = heldEnd, x = r0, minX = r0, maxX = r0;
    // The first feature right of the chuck starts with a stretch along the bar.
    pieces.push_back(LinePiece("ALONG", z, x, z + 3, x));
    z += 3;
    while (z < -4) {
      const double w = std::min(rnd.Uniform(4, 20), -z);
      const int kind = rnd.Int(0, 5);
      const double xNew = Round3(rnd.Uniform(5, top));
      if (kind == 0) {
        pieces.push_back(LinePiece("ALONG", z, x, z + w, x));
      } else if (kind == 1) {
        pieces.push_back(LinePiece("STEP", z, x, z, xNew));
        x = xNew;
        pieces.push_back(LinePiece("ALONG", z, x, z + w, x));
      } else if (kind == 2) {
        pieces.push_back(LinePiece("TAPER", z, x, z + w, xNew));
        x = xNew;
      } else if (kind == 3 || kind == 4) {
        const bool convex = kind == 3;
        const double end = rnd.Chance(0.5) ? x : xNew;
        const double sweep = (end == x ? rnd.Uniform(20, 180) : rnd.Uniform(20, 140)) * kPi / 180;
        Piece p = ArcPiece(z, x, z + w, end, sweep, convex);
        double lo = 1e9, hi = -1e9;
        ArcXRange(p, lo, hi);
        if (lo < 3 || hi > top + 10) {
          continue;
        }
        pieces.push_back(p);
        x = end;
        minX = std::min(minX, lo);
        maxX = std::max(maxX, hi);
        z = p.ze;
        continue;
      } else {
        const double depth = std::min(rnd.Uniform(1, 6), x - 3);
        const double width = std::min(rnd.Uniform(2, 6), w);
        pieces.push_back(LinePiece("GROOVE", z, x, z, x - depth));
        pieces.push_back(LinePiece("GROOVE", z, x - depth, z + width, x - depth));
        pieces.push_back(LinePiece("GROOVE", z + width, x - depth, z + width, x));
        minX = std::min(minX, x - depth);
        z += width;
        continue;
      }
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      z = pieces.back().ze;
    }
    double right = z;
    if (rnd.Chance(0.25)) {
      // A dome: a quarter circle from the last radius down to the axis.
      Piece dome;
      dome.name = "DOME";
      dome.arc = true;
      dome.zs = Round3(z);
      dome.xs = Round3(x);
      dome.zc = dome.zs;
      dome.xc = 0;
      dome.ze = Round3(z + x);
      dome.xe = 0;
      dome.r = dome.xs;
      pieces.push_back(dome);
      right = dome.ze;
    } else {
      pieces.push_back(LinePiece("RIGHT FACE", z, x, z, 0));
    }
    const Poly poly = PolygonOf(ProfilePoints(ContourOf(pieces)));
    bool crossing = false;
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
      crossing = crossing || CrossAgain(pieces[i], pieces[i + 1]);
    }
    if (crossing || !bg::is_valid(poly)) {
      continue;
    }
    GeneratedModel m;
    m.name = "random";
    m.section = SectionOf(pieces);
    m.leftZ = left;
    m.heldEndZ = heldEnd;
    m.rightZ = right;
    m.maxX = maxX;
    m.minX = minX;
    return m;
  }
}

// Builds the program while tracking the tool position and the speed mode.
class ProgramBuilder {
public:
  ProgramBuilder(Random& rnd, const GeneratedModel& m, const std::map<int, InsertReach>& tools)
      : rnd_(rnd), m_(m) {
    double reachLeft = 0;
    for (const auto& [number, reach] : tools) {
      numbers_.push_back(number);
      reachLeft = std::max(reachLeft, -reach.minZ);
    }
    zLo_ = m.heldEndZ + 1.5 + reachLeft;
    zHi_ = m.rightZ + 8;
    xHi_ = m.maxX + 8;
  }

  std::vector<testing::Record> Build() {
    ToolChange();
    const int ops = rnd_.Int(3, 10);
    for (int i = 0; i < ops; ++i) {
      switch (rnd_.Int(0, 9)) {
      case 0:
        Longitudinal();
        break;
      case 1:
        Facing();
        break;
      case 2:
        Parting();
        break;
      case 3:
        Plunge();
        break;
      case 4:
        Taper();
        break;
      case 5:
      case 6:
        Arcs();
        break;
      case 7:
        FromInside();
        break;
      case 8:
        Walk();
        break;
      default:
        ToolChange();
        break;
      }
    }
    return std::move(records_);
  }

private:
  double Z(double lo, double hi) {
    return Round3(rnd_.Uniform(std::max(lo, zLo_), std::min(hi, zHi_)));
  }
  double X(double lo, double hi) { return Round3(rnd_.Uniform(lo, hi)); }

  void Rapid() {
    records_.push_back({6, 0, 0, 0});
    rapid_ = true;
  }
  void Feed() {
    if (!rapid_ && !rnd_.Chance(0.2)) {
      return;
    }
    if (rnd_.Chance(0.7)) {
      records_.push_back({23, 1, static_cast<float>(Round3(rnd_.Uniform(0.08, 0.4))), 0});
    } else {
      records_.push_back({23, 2, static_cast<float>(std::round(rnd_.Uniform(80, 260))), 0});
    }
    rapid_ = false;
  }
  void MoveTo(double x, double z) {
    x = Round3(x);
    z = Round3(std::max(z, zLo_));
    if (rnd_.Chance(0.15)) {
      records_.push_back(
          {27, 0, static_cast<float>(Round3(x - x_)), static_cast<float>(Round3(z - z_))});
      x_ = Round3(x_ + Round3(x - x_));
      z_ = Round3(z_ + Round3(z - z_));
    } else {
      records_.push_back({28, 0, static_cast<float>(x), static_cast<float>(z)});
      x_ = x;
      z_ = z;
    }
  }
  void RapidTo(double x, double z) {
    Rapid();
    MoveTo(x, z);
  }
  void Away() { RapidTo(m_.maxX + 5, m_.rightZ + 5); }

  void ToolChange() {
    records_.push_back(
        {13, 0, static_cast<float>(numbers_[rnd_.Int(0, static_cast<int>(numbers_.size()) - 1)]),
         0});
    Away();
  }
  void Longitudinal() {
    const double x = X(std::max(0.5, m_.minX * 0.5), m_.maxX + 1);
    RapidTo(x, m_.rightZ + rnd_.Uniform(1, 3));
    Feed();
    MoveTo(x, Z(zLo_, m_.rightZ - 2));
    if (rnd_.Chance(0.5)) {
      MoveTo(x + rnd_.Uniform(0.5, 3), z_);
    } else {
      Rapid();
      MoveTo(x + 1, z_ + 1);
    }
  }
  void Facing() {
    const double z = Z(m_.rightZ - 5, m_.rightZ + 0.5);
    RapidTo(m_.maxX + 3, z);
    Feed();
    MoveTo(rnd_.Chance(0.5) ? 0.0 : X(0, m_.maxX), z);
    Rapid();
    MoveTo(x_, z + 2);
  }
  void Parting() {
    const double z = Z(zLo_, m_.rightZ - 3);
    RapidTo(m_.maxX + 3, z);
    Feed();
    MoveTo(rnd_.Chance(0.5) ? 0.0 : -0.5, z);
    Away();
  }
  void Plunge() {
    const double z = Z(zLo_, m_.rightZ);
    RapidTo(m_.maxX + 2, z);
    Feed();
    MoveTo(X(0.5, m_.maxX), z);
    if (rnd_.Chance(0.5)) {
      MoveTo(m_.maxX + 2, z);
    } else {
      RapidTo(m_.maxX + 2, z);
    }
  }
  void Taper() {
    RapidTo(X(m_.minX, m_.maxX + 3), m_.rightZ + 1);
    Feed();
    MoveTo(X(0.5, m_.maxX + 3), Z(zLo_, m_.rightZ));
  }
  void Walk() {
    RapidTo(X(0, xHi_), Z(zLo_, zHi_));
    Feed();
    for (int n = rnd_.Int(1, 4); n > 0; --n) {
      MoveTo(X(0, xHi_), Z(zLo_, zHi_));
    }
  }
  void FromInside() {
    if (m_.minX < 2.5) {
      return Walk();
    }
    RapidTo(X(0.5, m_.minX - 1), Z(zLo_, m_.rightZ - 2));
    Feed();
    switch (rnd_.Int(0, 2)) {
    case 0:
      MoveTo(m_.maxX + 3, z_);
      break;
    case 1:
      MoveTo(x_, m_.rightZ + 3);
      break;
    default:
      MoveTo(m_.maxX + 3, m_.rightZ + 3);
      break;
    }
  }
  // One to three arcs in a row from a point near the part's surface.
  void Arcs() {
    RapidTo(X(m_.minX * 0.5, m_.maxX + 2), Z(zLo_, m_.rightZ + 2));
    Feed();
    for (int n = rnd_.Int(1, 3); n > 0; --n) {
      Arc();
    }
  }
  void Arc() {
    for (int attempt = 0; attempt < 30; ++attempt) {
      const double r = rnd_.Uniform(1.5, 25);
      const double a0 = rnd_.Uniform(0, 2 * kPi);
      const bool clockwise = rnd_.Chance(0.5);
      const double sweep = rnd_.Chance(0.1) ? kPi : rnd_.Uniform(5, 180) * kPi / 180;
      const double cz = Round3(z_ - r * std::cos(a0));
      const double cx = Round3(x_ - r * std::sin(a0));
      const double radius = std::hypot(z_ - cz, x_ - cx);
      const double a1 = a0 + (clockwise ? -sweep : sweep);
      bool inside = true;
      for (int i = 0; i <= 90 && inside; ++i) {
        const double a = a0 + (a1 - a0) * i / 90;
        const double z = cz + radius * std::cos(a), x = cx + radius * std::sin(a);
        inside = z >= zLo_ && z <= zHi_ && x >= -0.5 && x <= xHi_;
      }
      if (!inside) {
        continue;
      }
      const double ez = Round3(cz + radius * std::cos(a1));
      const double ex = Round3(cx + radius * std::sin(a1));
      records_.push_back({32, clockwise ? 1 : 2, static_cast<float>(cx), static_cast<float>(cz)});
      records_.push_back({32, 0, static_cast<float>(x_), static_cast<float>(z_)});
      records_.push_back({32, 0, static_cast<float>(ex), static_cast<float>(ez)});
      records_.push_back({32, 0, 0, 0});
      x_ = ex;
      z_ = ez;
      return;
    }
  }

  Random& rnd_;
  const GeneratedModel& m_;
  std::vector<int> numbers_;
  std::vector<testing::Record> records_;
  double zLo_ = 0, zHi_ = 0, xHi_ = 0;
  double x_ = 0, z_ = 0;
  bool rapid_ = true;
};

} // namespace

std::uint64_t Random::Next() {
  // splitmix64
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

double Random::Uniform(double a, double b) {
  return a + (b - a) * static_cast<double>(Next() >> 11) * 0x1.0p-53;
}

int Random::Int(int a, int b) {
  return a + static_cast<int>(Next() % static_cast<std::uint64_t>(b - a + 1));
}

std::uint64_t ProgramSeed(std::uint64_t seed, std::uint64_t index) {
  Random r(seed * 0x100000001B3ULL + index);
  return r.Next();
}

GeneratedJob GenerateJob(std::uint64_t programSeed, const std::string& shaftSection,
                         const std::map<int, InsertReach>& tools) {
  Random rnd(programSeed);
  GeneratedJob job;
  if (rnd.Chance(0.4)) {
    job.model.name = "shaft";
    job.model.section = shaftSection;
    job.model.leftZ = -120;
    job.model.heldEndZ = -95;
    job.model.rightZ = 0;
    job.model.maxX = 25;
    job.model.minX = 25;
  } else {
    job.model = RandomModel(rnd);
  }
  job.program = ProgramBuilder(rnd, job.model, tools).Build();
  const double u = rnd.Uniform(0, 1);
  job.animationStep = u < 0.3    ? 0.0f
                      : u < 0.35 ? 0.25f
                                 : static_cast<float>(std::round(rnd.Uniform(0.5, 5) * 100) / 100);
  return job;
}

std::string ModelText(const GeneratedModel& model) {
  return "100 MODT TEST MODEL\n220 PROFILE\n" + model.section + "600 END\n";
}

std::string ProgramText(const std::vector<testing::Record>& program) {
  std::ostringstream out;
  int n = 1;
  for (const testing::Record& r : program) {
    out << n++ << ' ' << r.type << ' ' << r.parameter << " 0 " << r.value1 << ' ' << r.value2
        << " 0 0\n";
  }
  return out.str();
}

} // namespace turnsim::reference
