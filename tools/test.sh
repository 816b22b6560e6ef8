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
# A locale with a decimal comma, made in the build directory when the system
# has the locale sources, so that the test proving numbers are read the same in
# every locale runs instead of being skipped.
if [ ! -d "$dir/locales/de_DE.UTF-8" ] && command -v localedef >/dev/null 2>&1; then
  mkdir -p "$dir/locales"
  localedef -i de_DE -f UTF-8 "$dir/locales/de_DE.UTF-8" >/dev/null 2>&1 || true
fi
if [ -d "$dir/locales/de_DE.UTF-8" ]; then export LOCPATH="$PWD/$dir/locales"; fi
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir"
tools/ci_node_deps.sh
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
