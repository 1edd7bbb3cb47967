// turnsim-batch: runs one job headless in the current working directory.
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "turnsim/batch/batch_run.h"

int main(int argc, char** argv) {
  // The user's locale, as the window program has it through Qt: every reader and writer must
  // give the same results in it as in the C locale.
  std::setlocale(LC_ALL, "");
  std::vector<std::string> args(argv + 1, argv + argc);
  return turnsim::RunBatch(args, stdout, stderr, isatty(fileno(stderr)) != 0);
}
