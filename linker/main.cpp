/*
 * Runs the linker on standard output and returns its exit code.
 */
#include <cstdio>

#include "common/console.h"
#include "common/standard_streams.h"
#include "linker/driver.h"

int main(int argc, char** argv) {
  ensure_standard_descriptors();
  Console out(stdout);
  return torbind::run_torbind(argc, argv, out);
}
