/*
 * Hands the arguments, without the program name, to tordump::run for the exit code.
 */
#include <cstdio>

#include "dump/cli.h"

int main(int argc, char** argv) {
  Console out(stdout);
  Console err(stderr);
  return tordump::run(std::vector<std::string>(argv + 1, argv + argc), out, err);
}
