#!/bin/sh
# Runs the grammar test with node. Without node or the npm packages the test is
# skipped (exit 77), except in CI, where it fails.
dir=$(cd "$(dirname "$0")" && pwd)
missing=""
command -v node >/dev/null 2>&1 || missing="node"
for p in vscode-textmate vscode-oniguruma; do
  [ -d "$dir/node_modules/$p" ] || missing="$missing $p"
done
if [ -n "$missing" ]; then
  if [ -n "${CI:-}" ]; then
    echo "grammar test: missing$missing (tools/ci_node_deps.sh installs the packages)" >&2
    exit 1
  fi
  echo "grammar test skipped: missing$missing (run tools/ci_node_deps.sh)"
  exit 77
fi
exec node --test "$dir/grammar.test.js"
