// Parsing of turnsim-batch's options: every value is checked, nothing is guessed.
#include "turnsim/batch/batch_options.h"

#include <string_view>

#include "base/number_reading.h"

namespace turnsim {

namespace {

// Each overload fills `value` with 0 and returns false when the text is not read; the type of the
// target picks the overload.
bool ParseNumber(std::string_view text, std::int32_t& value) {
  const auto read = base::ReadInteger(text, base::kBatchOptionNumbers);
  value = read.value_or(0);
  return read.has_value();
}

bool ParseNumber(std::string_view text, std::int64_t& value) {
  const auto read = base::ReadInteger64(text, base::kBatchOptionNumbers);
  value = read.value_or(0);
  return read.has_value();
}

// Lengths and angles: within the magnitude that geometry and drawing can hold.
bool ParseNumber(std::string_view text, float& value) {
  // The same for lengths and angles, read as decimals.
  const auto read = base::ReadDecimal(text, base::kBatchOptionNumbers);
  value = read.value_or(0.0f);
  return read.has_value();
}

} // namespace

std::string BatchUsage() {
  return "Usage: turnsim-batch [options] MODEL\n"
         "Runs the machining program of the working directory on the MODT model MODEL,\n"
         "headless, and prints a summary of the cut.\n"
         "\n"
         "Options:\n"
         "  --machine N          machine tool N of mach.lib (from 0), as if confirmed\n"
         "  --step MM            animation step length in mm, 0.01 or more (default 3; 0 keeps\n"
         "                       motions whole); a program may split into at most 1000000 steps\n"
         "  --binary             read the binary program \"clfile\" instead of \"Clfile.txt\"\n"
         "  --write-binary       also write the program as \"clfile\"\n"
         "  --line-approx N      lines per radian of arcs for 3D exports, 1 to 200 (default 3)\n"
         "  --radial-approx N    angular steps of the revolved part, 3 to 3600 (default 70)\n"
         "  --angles X,Y,Z       rotation angles of the part for the 3D scene, degrees\n"
         "  --steps N            stop after N animation steps\n"
         "  --list FILE          write the profile listing of the cut profile to FILE\n"
         "  --summary-json FILE  write the summary as a JSON object to FILE\n"
         "  --dxf FILE           write the cut profile as a DXF drawing to FILE (needs the\n"
         "                       templates ddff1.ibm and ddff2.ibm in the working directory)\n"
         "  --part-x             write the part's solid as \"aprox.x\" for the 3D viewer\n"
         "  --scene              write the whole scene (part, tool, jaws, machine) as \"aprox.x\"\n"
         "  --png FILE           write the 2D view after the run as a 790 x 468 PNG picture\n"
         "  --nominal FILE       compare the finished part with the MODT model FILE of the part\n"
         "                       as drawn: material left and gouges on stderr\n"
         "  --tolerance MM       deviations from the nominal part up to MM are not reported\n"
         "                       (default 0.01)\n"
         "  --strict             exit with 3 when the program checks find anything (a rapid\n"
         "                       into the part, a holder or jaw collision, a cut into the held\n"
         "                       stretch) or the part deviates from --nominal\n"
         "  --quiet              no progress bar\n"
         "  --help               this text\n"
         "  --version            the program's version\n"
         "\n"
         "\n"
         "The program checks print every finding on stderr, one line each, such as\n"
         "  command 37: rapid into the part at Z -12.5 X 14 (2.31 mm2), tool 010\n"
         "\n"
         "Exit status: 0 done, 2 the simulation ended with a fatal error, 3 (with --strict) a\n"
         "finding or a deviation from the nominal part, 64 bad arguments.\n";
}

// Arguments are read left to right, and the first error returns at once with its text. --help and
// --version do not stop the reading, so a later bad argument is still reported.
ParsedOptions ParseBatchOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  BatchOptions& o = parsed.options;
  // Returns a copy of parsed, so the caller gets the error together with the options read up to
  // it.
  auto fail = [&parsed](std::string text) {
    parsed.error = std::move(text);
    return parsed;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next argument as this option's value and moves i past it, so the loop does not
    // read it again. Only the end of the list fails: in "--list --quiet" the file name is
    // "--quiet".
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--version") {
      o.version = true;
    } else if (arg == "--quiet" || arg == "-q") {
      o.quiet = true;
    } else if (arg == "--binary") {
      o.binary = true;
    } else if (arg == "--write-binary") {
      o.writeBinary = true;
    } else if (arg == "--machine") {
      std::int32_t n = 0;
      if (!value(v) || !ParseNumber(v, n) || n < 0) {
        return fail("--machine needs a machine index (0 or more)");
      }
      o.machine = n;
    } else if (arg == "--step") {
      // Read straight into the option; a failed read leaves 0 there, but the error is returned
      // anyway.
      if (!value(v) || !ParseNumber(v, o.animationStep) || o.animationStep < 0) {
        return fail("--step needs a length in mm (0 or more)");
      }
      // 0 passes, as it keeps motions whole; a positive length under kMinAnimationStep is refused.
      if (o.animationStep > 0 && o.animationStep < kMinAnimationStep) {
        return fail("--step " + v +
                    " is shorter than the 0.01 mm that the simulation tells "
                    "apart: give 0.01 or more, or 0 to keep motions whole");
      }
    } else if (arg == "--line-approx") {
      if (!value(v) || !ParseNumber(v, o.lineApprox) || o.lineApprox < 1 ||
          o.lineApprox > kMaxLineApprox) {
        return fail("--line-approx needs a whole number from 1 to " +
                    std::to_string(kMaxLineApprox) +
                    " (a part's solid holds at most that many points)");
      }
    } else if (arg == "--radial-approx") {
      if (!value(v) || !ParseNumber(v, o.radialApprox) || o.radialApprox < 3 ||
          o.radialApprox > kMaxRadialApprox) {
        return fail("--radial-approx needs a whole number from 3 to " +
                    std::to_string(kMaxRadialApprox) + " (steps of a tenth of a degree)");
      }
    } else if (arg == "--angles") {
      // c1 is the first comma and c2 the next one after it; a missing value or fewer than two
      // commas leaves c2 at npos. Example: "10,20,30" gives c1 = 2 and c2 = 5, so X reads "10", Y
      // reads two characters from index 3, "20", and Z reads "30".
      const std::size_t c1 = value(v) ? v.find(',') : std::string::npos;
      const std::size_t c2 = c1 == std::string::npos ? c1 : v.find(',', c1 + 1);
      if (c2 == std::string::npos || !ParseNumber(std::string_view(v).substr(0, c1), o.angleX) ||
          !ParseNumber(std::string_view(v).substr(c1 + 1, c2 - c1 - 1), o.angleY) ||
          !ParseNumber(std::string_view(v).substr(c2 + 1), o.angleZ)) {
        return fail("--angles needs three angles in degrees: X,Y,Z");
      }
    } else if (arg == "--steps") {
      // A 64-bit count, since the number of steps may exceed what a 32-bit number holds.
      std::int64_t n = 0;
      if (!value(v) || !ParseNumber(v, n) || n < 0) {
        return fail("--steps needs a number of steps (0 or more)");
      }
      o.steps = n;
    } else if (arg == "--list") {
      // The value is written straight into the field; an empty name is refused.
      if (!value(o.listFile) || o.listFile.empty()) {
        return fail("--list needs a file name");
      }
    } else if (arg == "--dxf") {
      if (!value(o.dxfFile) || o.dxfFile.empty()) {
        return fail("--dxf needs a file name");
      }
    } else if (arg == "--png") {
      if (!value(o.pngFile) || o.pngFile.empty()) {
        return fail("--png needs a file name");
      }
    } else if (arg == "--nominal") {
      if (!value(o.nominalFile) || o.nominalFile.empty()) {
        return fail("--nominal needs a file name");
      }
    } else if (arg == "--tolerance") {
      // Read into a local, so o.tolerance only ever receives a checked value.
      float tolerance = 0.0f;
      if (!value(v) || !ParseNumber(v, tolerance) || tolerance < 0) {
        return fail("--tolerance needs a length in mm (0 or more)");
      }
      o.tolerance = tolerance;
    } else if (arg == "--strict") {
      o.strict = true;
    } else if (arg == "--part-x") {
      o.partX = true;
    } else if (arg == "--scene") {
      o.scene = true;
    } else if (arg == "--summary-json") {
      if (!value(o.summaryJson) || o.summaryJson.empty()) {
        return fail("--summary-json needs a file name");
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      return fail("unknown option " + arg);
    } else if (o.model.empty()) {
      o.model = arg;
    } else {
      // A second positional argument is refused rather than replacing the first.
      return fail("only one MODEL may be given");
    }
  }
  // Checked after the loop, so the order in which the two options were given does not matter.
  if (o.partX && o.scene) {
    return fail("--part-x and --scene both write \"aprox.x\": give one of them");
  }
  // MODEL may be missing only when help or the version is asked for.
  if (o.model.empty() && !o.help && !o.version) {
    return fail("no MODEL given");
  }
  return parsed;
}

} // namespace turnsim
