#!/usr/bin/env bash
# The README's order from a fresh clone: what tools/demo builds (its cmake
# --build line, taken from the script itself), then `cmake --install build`,
# which must find every program it installs.
# Usage: test_install_after_demo.sh SOURCE_DIR
set -euo pipefail
src=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quor_demo_install_XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "install after demo: $*" >&2; exit 1; }

git clone --quiet "$src" "$scratch/quor" || fail "cannot clone $src"
cd "$scratch/quor"
targets=$(sed -n 's/^cmake --build build .*--target \([^>]*\)>.*/\1/p' tools/demo)
[ -n "$targets" ] || fail "tools/demo builds no named targets"
tools/configure build
# shellcheck disable=SC2086
cmake --build build -j 6 --target $targets >/dev/null || fail "the demo's targets do not build"
cmake --install build --prefix "$scratch/prefix" >/dev/null || fail "cmake --install failed after the demo's build"
for prog in quor destchk radiosim; do
  [ -x "$scratch/prefix/bin/$prog" ] || fail "bin/$prog missing"
done
