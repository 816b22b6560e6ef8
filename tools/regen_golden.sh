#!/usr/bin/env bash
# Rewrites tests/golden/*.stdout and *.bgl.hex from the current build (after a deliberate format change): tools/regen_golden.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-golden}
cp examples/airfield.scn tests/golden/airfield.scn
[ -f "$dir/build.ninja" ] || cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$dir" --target torvex_tests torbind_tests
TORVEX_REGEN_GOLDEN=1 "$dir/torvex_tests" --gtest_filter='*Golden*' >/dev/null
TORVEX_REGEN_GOLDEN=1 "$dir/torbind_tests" --gtest_filter='*Golden*' >/dev/null
ls -l tests/golden
