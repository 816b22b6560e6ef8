#!/bin/bash
# Compares a torbind build with the reference binary: the same console text,
# exit code and output bytes for links of the golden sources' files, for every
# truncation of them and for every byte of them flipped.
# Usage: tools/compare_torbind_baseline.sh build-test/torbind
set -u
NEW=$(realpath "$1")
repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$repo"/tests/golden/*.scn "$repo"/tests/golden/*.inc "$repo"/tests/golden/*.mac "$work"/
cd "$work"
for f in airfield approach; do /work/baseline/torvex $f.scn $f.bgl >/dev/null; done
fail=0
run() { # args: inputs...
  rm -rf a b; mkdir a b
  for f in "$@"; do cp "$f" a/; cp "$f" b/; done
  names=(); for f in "$@"; do names+=("$(basename "$f")"); done
  (cd a && /work/baseline/torbind out.bgl "${names[@]}" > stdout; echo $? > rc)
  (cd b && $NEW out.bgl "${names[@]}" > stdout; echo $? > rc)
  if ! cmp -s a/stdout b/stdout || ! cmp -s a/rc b/rc || ! cmp -s a/out.bgl b/out.bgl; then echo "DIFF: $*"; fail=1; fi
}
run airfield.bgl approach.bgl
run approach.bgl airfield.bgl approach.bgl
mkdir -p dmg
for src in airfield.bgl approach.bgl; do
  n=$(stat -c %s $src)
  for ((i=0;i<n;i++)); do head -c $i $src > dmg/t.bgl; run dmg/t.bgl airfield.bgl; done
  for ((i=0;i<n;i+=1)); do python3 -c "
import sys;b=bytearray(open('$src','rb').read());b[$i]^=0xff;open('dmg/f.bgl','wb').write(b)"; run dmg/f.bgl; done
done
echo fail=$fail
exit $fail
