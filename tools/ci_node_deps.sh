#!/usr/bin/env bash
# Installs the npm packages of the grammar test (tests/grammar) when they are
# missing. Without node or npm it does nothing, and the grammar test is then
# skipped, or failed when CI is set.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  echo "node or npm not found: the grammar test cannot run"
  exit 0
fi
dir=tests/grammar
if [ ! -d "$dir/node_modules/vscode-textmate" ] || [ ! -d "$dir/node_modules/vscode-oniguruma" ] ||
   [ "$dir/package-lock.json" -nt "$dir/node_modules/.package-lock.json" ]; then
  npm ci --prefix "$dir" --no-audit --no-fund
fi
