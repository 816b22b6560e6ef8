/*
 * Readies the standard descriptors before Console takes stdout, then runs the assembler.
 */
#include <cstdio>

#include "assembler/driver/driver.h"
#include "common/console.h"
#include "common/standard_streams.h"

int main(int argc, char** argv) {
  ensure_standard_descriptors();
  Console out(stdout);
  return run_torvex(argc, argv, out);
}
