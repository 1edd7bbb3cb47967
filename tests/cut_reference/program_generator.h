// Seeded random jobs the machine could run: a model (the shaft demo part or a random part made of
// steps, tapers, arcs and grooves, held by the chuck on its left) and a program of tool changes,
// feeds and rapids, longitudinal, facing, plunging, taper and circular motions, parting to the
// centre and moves that start inside the bar. Every position of every tool keeps the insert right
// of the held stretch, so no motion has to cross it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/support/job_folder.h"

namespace turnsim::reference {

// How far the insert reaches from the tool point.
struct InsertReach {
  double minZ = 0, maxZ = 0, minX = 0, maxX = 0;
};

struct GeneratedModel {
  std::string name;    // "shaft" or "random"
  std::string section; // the profile section of the model file
  double leftZ = 0;    // the held left face
  double heldEndZ = 0; // where the held stretch ends
  double rightZ = 0;   // the rightmost Z of the part
  double maxX = 0;     // the greatest radius of the part
  double minX = 0;     // the least radius right of the held stretch
};

struct GeneratedJob {
  GeneratedModel model;
  std::vector<testing::Record> program;
  float animationStep = 0;
};

// Small deterministic generator; the same seed gives the same job on every platform.
class Random {
public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();
  double Uniform(double a, double b); // in [a, b)
  int Int(int a, int b);              // in [a, b]
  bool Chance(double p) { return Uniform(0, 1) < p; }

private:
  std::uint64_t state_;
};

// The seed of program `index` of a run seeded with `seed`.
std::uint64_t ProgramSeed(std::uint64_t seed, std::uint64_t index);

// `shaftSection` is the profile section of the shaft demo model, held to Z -95.
GeneratedJob GenerateJob(std::uint64_t programSeed, const std::string& shaftSection,
                         const std::map<int, InsertReach>& tools);

// A model's text as the model file holds it, and the program's text as Clfile.txt holds it.
std::string ModelText(const GeneratedModel& model);
std::string ProgramText(const std::vector<testing::Record>& program);

} // namespace turnsim::reference
