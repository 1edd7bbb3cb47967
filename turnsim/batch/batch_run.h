// One headless run of a job: open the model, execute the program, report what happened.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "turnsim/batch/batch_options.h"
#include "turnsim/checks/nominal_check.h"
#include "turnsim/checks/program_checks.h"

namespace turnsim {

// What a finished run reports.
struct BatchSummary {
  std::string model;
  std::int64_t commands = 0;
  std::int64_t motions = 0;
  std::int64_t tolerant = 0;
  std::int64_t refused = 0;
  std::int64_t warnings = 0;
  std::int64_t elements = 0;
  double areaMm2 = 0.0;
  double seconds = 0.0;
  std::vector<Finding> findings;
  // With --nominal: the model compared with, and what the comparison found.
  std::string nominalFile;
  std::optional<NominalComparison> nominal;
};

// The summary line printed on stdout.
std::string SummaryLine(const BatchSummary& summary);
// The summary as a JSON object.
void WriteSummaryJson(std::ostream& out, const BatchSummary& summary);

// The deviation lines printed on stderr after a run with --nominal; none when the part is within
// the tolerance.
std::vector<std::string> NominalLines(const NominalComparison& comparison);

// Runs turnsim-batch with its arguments (without the program name); returns the exit status.
// Texts go to `out` (summary, help) and `err` (warnings, errors, progress when `errIsTerminal`).
int RunBatch(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
             bool errIsTerminal);

} // namespace turnsim
