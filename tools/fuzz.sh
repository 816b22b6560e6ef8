#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under ASan/UBSan and runs each over
# its seed corpus and then for a while with new inputs.
#   tools/fuzz.sh            every target for 10 minutes, corpora kept in build-fuzz/corpus
#   tools/fuzz.sh SECONDS    every target for SECONDS
#   tools/fuzz.sh --ci       every target for 60 s with a fixed seed, in parallel, from
#                            the seed corpora alone (CI: the same run every time)
# A crash stops the run with a non-zero exit code; the crashing input is
# written into build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=600
seed=0
jobs=1
if [ "${1:-}" = "--ci" ]; then seconds=60; seed=1; jobs=4; elif [ -n "${1:-}" ]; then seconds=$1; fi

if ! command -v clang++ >/dev/null 2>&1 || ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' \
    | clang++ -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
  echo "installing: clang libclang-rt-dev"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q clang libclang-rt-dev || \
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q clang
fi

dir="$PWD/build-fuzz"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DTORVEX_FUZZ=ON -DTORVEX_TESTS=OFF >/dev/null
targets=(fuzz_torvex fuzz_torbind fuzz_control)
[ -f dump/CMakeLists.txt ] && [ -f fuzz/fuzz_tordump.cpp ] && targets+=(fuzz_tordump)
cmake --build "$dir" --target "${targets[@]}" fuzz_make_dict torvex

# Seed corpora: the bundled and golden sources (with their include and macro
# files), the files they assemble to, links of those files and control files.
corpus="$dir/corpus"
[ "$seed" != 0 ] && rm -rf "$corpus"  # a repeatable run starts from the seeds only
seeds="$dir/seeds"
rm -rf "$seeds"
mkdir -p "$seeds"/{fuzz_torvex,fuzz_torbind,fuzz_control,fuzz_tordump} "$dir/artifacts" "$dir/bgl"
"$dir/fuzz/fuzz_make_dict" > "$dir/keywords.dict"
for src in examples/*.scn tests/golden/*.scn; do
  cp "$src" "$seeds/fuzz_torvex/$(basename "$src")"
done
{ cat tests/golden/approach.scn
  for f in tests/golden/*.inc tests/golden/*.mac; do printf '\n%%%%FILE %s\n' "$(basename "$f")"; cat "$f"; done
} > "$seeds/fuzz_torvex/approach_with_files.scn"
for src in examples/*.scn tests/golden/airfield.scn; do
  ( cd "$(dirname "$src")" && "$dir/torvex" "$(basename "$src")" "$dir/bgl/$(basename "$src" .scn).bgl" >/dev/null ) || true
done
( cd tests/golden && "$dir/torvex" approach.scn "$dir/bgl/approach.bgl" >/dev/null ) || true
i=0
for a in "$dir"/bgl/*.bgl; do
  for b in "$dir"/bgl/*.bgl; do
    { printf '\x02'; cat "$a"; printf '\n%%%%FILE b\n'; cat "$b"; } > "$seeds/fuzz_torbind/pair$i"
    i=$((i + 1))
  done
  { printf '\x00'; cat "$a"; } > "$seeds/fuzz_torbind/one$i"
  cp "$a" "$seeds/fuzz_tordump/$(basename "$a")"
done
small=$(ls -S "$dir"/bgl/*.bgl | tail -n 1)
{ printf 'out.bgl\na.bgl\n-S7FFF\n-T2\n; comment\n-CA comment text\na.bgl\n%%%%FILE a.bgl\n'; cat "$small"; } \
  > "$seeds/fuzz_control/job1"
{ printf 'out.bgl\ta.bgl\t-A3\n-Q\n%%%%FILE a.bgl\n'; cat "$small"; } > "$seeds/fuzz_control/job2"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_target() {
  local t=$1
  mkdir -p "$corpus/$t"
  local args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536
              -artifact_prefix="$dir/artifacts/$t-" -print_final_stats=1)
  [ "$t" = fuzz_torvex ] && args+=(-dict="$dir/keywords.dict")
  [ "$t" = fuzz_control ] && args+=(-dict="$PWD/fuzz/control.dict")
  [ "$seed" != 0 ] && args+=(-seed="$seed")
  "$dir/fuzz/$t" "${args[@]}" "$corpus/$t" "$seeds/$t" > "$dir/$t.log" 2>&1
}
status=0
pids=()
for t in "${targets[@]}"; do
  if [ "$jobs" -gt 1 ]; then
    run_target "$t" & pids+=("$!:$t")
  else
    run_target "$t" || { status=1; echo "FAIL $t (see $dir/$t.log)"; tail -n 40 "$dir/$t.log"; }
  fi
done
for p in "${pids[@]}"; do
  if ! wait "${p%%:*}"; then
    status=1
    echo "FAIL ${p#*:} (see $dir/${p#*:}.log)"
    tail -n 40 "$dir/${p#*:}.log"
  fi
done
for t in "${targets[@]}"; do
  echo "$t: $(grep -E '^stat::number_of_executed_units' "$dir/$t.log" | awk '{print $2}') runs, $(grep -cE '^#[0-9]+' "$dir/$t.log") lines of progress"
done
exit $status
