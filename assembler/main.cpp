#include <cstdio>

#include "assembler/driver/driver.h"
#include "common/console.h"

int main(int argc, char** argv) {
  Console out(stdout);
  return run_torvex(argc, argv, out);
}
