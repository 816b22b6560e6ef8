#!/usr/bin/env bash
# Builds and runs every test. With --sanitize: under AddressSanitizer and
# UndefinedBehaviorSanitizer, in a separate build directory.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install_deps.sh
dir=build-test
flags=(-DCMAKE_BUILD_TYPE=Debug -DTORVEX_WERROR=ON)
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-sanitize
  flags+=(-DTORVEX_SANITIZE=ON)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
