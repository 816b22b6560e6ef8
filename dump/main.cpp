#include <cstdio>

#include "common/standard_streams.h"
#include "dump/cli.h"

int main(int argc, char** argv) {
  ensure_standard_descriptors();
  Console out(stdout);
  Console err(stderr);
  return tordump::run(std::vector<std::string>(argv + 1, argv + argc), out, err);
}
