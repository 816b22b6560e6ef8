#!/usr/bin/env bash
# The speed benchmark: builds the programs for speed, writes realistic
# sources of 1, 10 and 100 MB with ".byte" sources of the same size and line
# count for GNU as (Debian binutils), and prints for each size the lines/s,
# MB/s and peak memory of torvex and the ratio of its time to that of as,
# measured side by side; then a source of 10,000 includes against the same
# text inline, and the time of torbind linking 29 inputs against cp of the
# same inputs: assembled from half a megabyte of source each, and from 5 MB
# each, where the start of the processes counts for less.
# Usage: bench/run.sh [sizes in MB...]  (default 1 10 100)
set -euo pipefail
cd "$(dirname "$0")/.."
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1 10 100)
build=build-bench
work=${TMPDIR:-/tmp}/torvex-bench
command -v as >/dev/null || { echo "GNU as is needed (apt-get install binutils)"; exit 1; }
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTORVEX_TESTS=OFF >/dev/null
cmake --build "$build" >/dev/null
mkdir -p "$work"
echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
for mb in "${sizes[@]}"; do
  [ -f "$work/s$mb.scn" ] || python3 bench/gen_sources.py "$mb" "$work/s$mb.scn" "$work/s$mb.s" 2>/dev/null
  runs=5
  [ "$mb" -ge 100 ] 2>/dev/null && runs=3
  "$build/torvex_bench" asm "$build/torvex" as "$work/s$mb.scn" "$work/s$mb.s" "$runs"
done
# 10,000 INCLUDE( statements against the same text inline
inc="$work/includes"
mkdir -p "$inc"
python3 - "$inc" <<'PY'
import sys
d = sys.argv[1]
part = "".join("    DBX( %02X 02 03 04 05 06 07 08 )\n" % k for k in range(8))
open(d + "/part.inc", "w").write(part)
head = "HEADER( 1 N48 N46 E10 E8 )\nLATRANGE( N46 N48 )\n"
block = lambda body: "AREA( 5 N47:30 E8:33 40 )\n" + body + "    RETURN\nENDA\n"
open(d + "/includes.scn", "w").write(head + block("INCLUDE( part.inc )\n" * 4) * 2500)
open(d + "/inline.scn", "w").write(head + block(part * 4) * 2500)
PY
(cd "$inc" && "$OLDPWD/$build/torvex_bench" pair "$OLDPWD/$build/torvex" includes.scn inline.scn)
# 29 inputs of the realistic kind, half a megabyte of source each
link="$work/link"
mkdir -p "$link"
inputs=()
for i in $(seq 1 29); do
  if [ ! -f "$link/in$i.bgl" ]; then
    python3 bench/gen_sources.py 0.5 "$link/in$i.scn" "$link/in$i.s" 2>/dev/null
    "$build/torvex" "$link/in$i.scn" "$link/in$i.bgl" >/dev/null
  fi
  inputs+=("$link/in$i.bgl")
done
"$build/torvex_bench" link "$build/torbind" "$link/out.bgl" "${inputs[@]}"
# 29 inputs assembled from 5 MB of source each (the generator gives the same
# file each time, so it is assembled once and copied)
big="$work/link-big"
mkdir -p "$big"
[ -f "$big/in.bgl" ] || {
  python3 bench/gen_sources.py 5 "$big/in.scn" "$big/in.s" 2>/dev/null
  "$build/torvex" "$big/in.scn" "$big/in.bgl" >/dev/null
}
inputs=()
for i in $(seq 1 29); do
  [ -f "$big/in$i.bgl" ] || cp "$big/in.bgl" "$big/in$i.bgl"
  inputs+=("$big/in$i.bgl")
done
"$build/torvex_bench" link "$build/torbind" "$big/out.bgl" "${inputs[@]}"
