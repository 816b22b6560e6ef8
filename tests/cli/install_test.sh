#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the tree, then builds
# the Debian package, unpacks it with dpkg-deb -x (nothing is installed into
# the system) and runs the unpacked program: install_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
for f in bin/torvex bin/torbind bin/tordump share/man/man1/torvex.1 share/man/man1/torbind.1 share/man/man1/tordump.1; do
  [ -f "$tmp/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
[ -x "$tmp/prefix/bin/torvex" ] || { echo "bin/torvex is not executable"; exit 1; }
# The language page, made from the reference at build time, renders as installed.
page="$tmp/prefix/share/man/man5/torvex.5"
[ -f "$page" ] || { echo "not installed: share/man/man5/torvex.5"; exit 1; }
if command -v man >/dev/null 2>&1; then
  MANWIDTH=80 man -l "$page" 2>"$tmp/man.err" | grep -q 'VOR(' || { echo "torvex.5 does not render"; cat "$tmp/man.err"; exit 1; }
fi
[ "$("$tmp/prefix/bin/torvex" --version)" = "torvex $version" ] || { echo "installed torvex --version"; exit 1; }
[ "$("$tmp/prefix/bin/torbind" --version)" = "torbind $version" ] || { echo "installed torbind --version"; exit 1; }
[ "$("$tmp/prefix/bin/tordump" --version)" = "tordump $version" ] || { echo "installed tordump --version"; exit 1; }

if ! command -v dpkg-deb >/dev/null 2>&1; then
  echo "dpkg-deb not found: package part skipped"
  exit 77
fi
(cd "$tmp" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/pkg" >/dev/null)
deb=$(ls "$tmp"/pkg/*.deb)
dpkg-deb -x "$deb" "$tmp/unpacked"
[ "$("$tmp/unpacked/usr/bin/torvex" --version)" = "torvex $version" ] || { echo "packaged torvex --version"; exit 1; }
[ -f "$tmp/unpacked/usr/share/man/man1/torbind.1" ] || { echo "man page missing from the package"; exit 1; }
[ -x "$tmp/unpacked/usr/bin/tordump" ] && [ -f "$tmp/unpacked/usr/share/man/man1/tordump.1" ] || { echo "tordump missing from the package"; exit 1; }
echo "installed and packaged: $(basename "$deb")"
