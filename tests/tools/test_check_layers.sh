#!/usr/bin/env bash
# tools/check-layers and the layer table's reader (cmake/quor_layer_table.cmake)
# on a small tree of their own: four layers in three folders, two layers
# sharing folder b/. Each case puts one #include into one file and expects
# the check to pass or fail; each malformed table must stop the reader.
# Usage: test_check_layers.sh SOURCE_DIR
set -euo pipefail
src=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quor_check_layers_XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "check-layers: $*" >&2; exit 1; }

mkdir -p "$scratch/tools" "$scratch/build" "$scratch/a" "$scratch/b" "$scratch/c"
cp "$src/tools/check-layers" "$scratch/tools/"
read_table() {  # the table $1 into build/layer_table.txt
  printf '%s\n' "$1" >"$scratch/tools/layers.txt"
  cmake -DLAYERS_IN="$scratch/tools/layers.txt" -DLAYERS_OUT="$scratch/build/layer_table.txt" \
    -P "$src/cmake/quor_layer_table.cmake" >"$scratch/cmake.log" 2>&1
}
read_table "# layer folder builds on
low  a
mid  b  low

  high b  mid
top  c  high" || { cat "$scratch/cmake.log" >&2; fail "a good table was refused"; }
files="low a/low.h
low a/low.cpp
mid b/mid.h
mid b/mid.cpp
high b/high.h
high b/high.cpp
top c/top.cpp"
printf '%s\n' "$files" >"$scratch/build/layer_files.txt"
while read -r _ f; do : >"$scratch/$f"; done <<<"$files"

# file | include | pass or fail | what it shows
cases='b/high.cpp|b/mid.h|pass|a layer includes the one below it in its folder
c/top.cpp|a/low.h|pass|a layer includes one it builds on through others
b/mid.cpp|b/mid.h|pass|a file includes its own header
b/high.cpp|mid.h|pass|a header without its folder is the one beside the file
a/low.cpp|gtest/gtest.h|pass|a header of no quor folder is left alone
a/low.cpp|zlib.h|pass|a header without its folder that is not beside the file is left alone
b/mid.cpp|b/high.h|fail|a layer includes the one above it in its folder
a/low.cpp|c/top.h|fail|a layer includes one far above it
b/mid.cpp|high.h|fail|a header without its folder points up in the folder
a/low.cpp|b/none.h|fail|a quor header no layer holds'
while IFS='|' read -r file header want what; do
  echo "#include \"$header\"" >"$scratch/$file"
  if "$scratch/tools/check-layers" "$scratch/build" >"$scratch/out" 2>&1; then got=pass; else got=fail; fi
  [ "$got" = "$want" ] || { cat "$scratch/out" >&2; fail "$what: the check did not $want"; }
  : >"$scratch/$file"
done <<<"$cases"
"$scratch/tools/check-layers" "$scratch/build" || fail "the tree without includes did not pass"

# Malformed tables: each line below, after a good first line, is refused.
while IFS='|' read -r line what; do
  if read_table "low a
$line"; then fail "a table with $what was taken"; fi
done <<<'mid|a layer without its folder
mid b nothing|a use that is no layer
mid b mid|a layer that builds on itself
low b|a layer named twice
Mid b low|a name not in lower case
mid b low, high|a stray comma'
echo "check-layers: all checks passed"
