#!/usr/bin/env bash
# Sets up, builds, and assembles the bundled example into examples/airfield.bgl.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install_deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTORVEX_TESTS=OFF >/dev/null
cmake --build build --target torvex torbind
cd examples
status=0
../build/torvex airfield.scn airfield.bgl || status=$?
echo "wrote examples/airfield.bgl ($(wc -c < airfield.bgl) bytes), exit code $status"
exit $status
