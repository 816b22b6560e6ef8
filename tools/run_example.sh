#!/usr/bin/env bash
# Sets up, builds, and assembles the bundled example into build/airfield.bgl.
# The build folder is the one of "Building by hand"; its tests stay enabled.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install_deps.sh
# A folder configured before keeps its generator and build type; tests are
# switched on in any case, so that ctest finds them there afterwards.
if [ -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DTORVEX_TESTS=ON >/dev/null
else
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build build --target torvex torbind
status=0
build/torvex examples/airfield.scn build/airfield.bgl || status=$?
echo "wrote build/airfield.bgl ($(wc -c < build/airfield.bgl) bytes), exit code $status"
exit $status
