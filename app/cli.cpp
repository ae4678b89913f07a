#include "app/cli.h"

#include <CLI/CLI.hpp>
#include <iostream>

namespace app {
int Main(int argc, char** argv) {
  CLI::App cli{RPS_PRODUCT_NAME};
  CLI11_PARSE(cli, argc, argv);
  return 0;
}
}  // namespace app
