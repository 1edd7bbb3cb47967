// turnsim-batch's command line: values are checked and a bad argument is refused with a reason.
#include "turnsim/batch/batch_options.h"

#include <gtest/gtest.h>

namespace turnsim {
namespace {

// --angles takes three comma-separated numbers. The second and third land in angleY and angleZ,
// and a negative decimal such as -20.5 is accepted.
TEST(BatchOptions, ReadsEveryOption) {
  const ParsedOptions p = ParseBatchOptions(
      {"--machine",     "2",      "--step",          "0.5",   "--binary",       "--write-binary",
       "--line-approx", "5",      "--radial-approx", "36",    "--angles",       "10,-20.5,30",
       "--steps",       "7",      "--list",          "l.txt", "--summary-json", "s.json",
       "--quiet",       "part.~~"});
  // An empty error text means the arguments were accepted; the tests below compare against it.
  ASSERT_EQ(p.error, "");
  const BatchOptions& o = p.options;
  EXPECT_EQ(o.model, "part.~~");
  EXPECT_EQ(o.machine, 2);
  EXPECT_FLOAT_EQ(o.animationStep, 0.5f);
  EXPECT_TRUE(o.binary && o.writeBinary && o.quiet);
  EXPECT_EQ(o.lineApprox, 5);
  EXPECT_EQ(o.radialApprox, 36);
  EXPECT_FLOAT_EQ(o.angleY, -20.5f);
  EXPECT_FLOAT_EQ(o.angleZ, 30.0f);
  EXPECT_EQ(o.steps, 7);
  EXPECT_EQ(o.listFile, "l.txt");
  EXPECT_EQ(o.summaryJson, "s.json");
}

// Without options the step is 3 mm and no machine is chosen. --help and --version alone are not
// errors, even though no model is given.
TEST(BatchOptions, DefaultsAndHelpWithoutModel) {
  const ParsedOptions p = ParseBatchOptions({"m.~~"});
  EXPECT_EQ(p.error, "");
  EXPECT_FLOAT_EQ(p.options.animationStep, 3.0f);
  EXPECT_FALSE(p.options.machine.has_value());
  EXPECT_EQ(ParseBatchOptions({"--help"}).error, "");
  EXPECT_EQ(ParseBatchOptions({"--version"}).error, "");
}

// Only the start of each error text is compared, so the reason can carry further detail. "--steps
// m.~~" takes the model name as its value and is refused as a number. "--list" as the last
// argument has no value. A step must be at least 0.01 mm and smaller than 1e7, and --part-x with
// --scene is refused.
TEST(BatchOptions, RefusesBadArguments) {
  struct Case {
    std::vector<std::string> args;
    const char* reason; // the start of the error text
  };
  const Case cases[] = {
      {{}, "no MODEL given"},
      {{"--frobnicate", "m.~~"}, "unknown option --frobnicate"},
      {{"--machine", "x", "m.~~"}, "--machine needs a machine index"},
      {{"--machine", "-1", "m.~~"}, "--machine needs a machine index"},
      {{"--step", "3mm", "m.~~"}, "--step needs a length in mm"},
      {{"--step", "nan", "m.~~"}, "--step needs a length in mm"},
      {{"--step", "-1", "m.~~"}, "--step needs a length in mm"},
      // Steps shorter than the resolution once made a run that never ended.
      {{"--step", "1e-30", "m.~~"}, "--step 1e-30 is shorter than the 0.01 mm"},
      {{"--step", "0.0001", "m.~~"}, "--step 0.0001 is shorter than the 0.01 mm"},
      {{"--angles", "1,2", "m.~~"}, "--angles needs three angles"},
      // Lengths and angles stay within what the geometry and the drawing can hold.
      {{"--angles", "1,2e7,3", "m.~~"}, "--angles needs three angles"},
      {{"--step", "1e7", "m.~~"}, "--step needs a length in mm"},
      {{"--angles", "+1,2,3", "m.~~"}, "--angles needs three angles"},
      {{"--steps", "m.~~"}, "--steps needs a number of steps"},
      {{"--radial-approx", "2", "m.~~"}, "--radial-approx needs a whole number from 3 to 3600"},
      // Once allocated gigabytes for the revolved part.
      {{"--radial-approx", "2000000000", "--part-x", "m.~~"},
       "--radial-approx needs a whole number from 3 to 3600"},
      {{"--line-approx", "0", "m.~~"}, "--line-approx needs a whole number from 1 to 200"},
      {{"--line-approx", "201", "m.~~"}, "--line-approx needs a whole number from 1 to 200"},
      {{"a.~~", "b.~~"}, "only one MODEL may be given"},
      {{"m.~~", "--list"}, "--list needs a file name"},
      {{"--list", "", "m.~~"}, "--list needs a file name"},
      {{"--part-x", "--scene", "m.~~"}, "--part-x and --scene both write"},
  };
  // The failure message shows the first argument, or "(none)" for an empty argument list.
  for (const Case& c : cases) {
    const std::string error = ParseBatchOptions(c.args).error;
    EXPECT_TRUE(error.starts_with(c.reason))
        << (c.args.empty() ? "(none)" : c.args[0]) << ": " << error;
  }
  // The bounds themselves are accepted.
  const ParsedOptions edge = ParseBatchOptions(
      {"--step", "0.01", "--line-approx", "200", "--radial-approx", "3600", "m.~~"});
  EXPECT_EQ(edge.error, "");
}

} // namespace
} // namespace turnsim
