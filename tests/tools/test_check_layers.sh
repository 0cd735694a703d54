#!/usr/bin/env bash
# tools/check-layers and the layer table's reader (cmake/quor_layer_table.cmake)
# on a small tree of their own: four layers in four top-level folders. Each case puts one #include into one file
# and expects the check to pass or fail; a file the table does not name
# takes its folder's layer, a file outside every layer's folder fails; each
# malformed table must stop the reader.
# Usage: test_check_layers.sh SOURCE_DIR
set -euo pipefail
src=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quor_check_layers_XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "check-layers: $*" >&2; exit 1; }

mkdir -p "$scratch/tools" "$scratch/build" "$scratch/a" "$scratch/b" "$scratch/c" "$scratch/d"
cp "$src/tools/check-layers" "$scratch/tools/"
read_table() {  # the table $1 into build/layer_table.txt
  printf '%s\n' "$1" >"$scratch/tools/layers.txt"
  cmake -DLAYERS_IN="$scratch/tools/layers.txt" -DLAYERS_OUT="$scratch/build/layer_table.txt" \
    -P "$src/cmake/quor_layer_table.cmake" >"$scratch/cmake.log" 2>&1
}
read_table "# layer folder builds on
low  a
mid  b  low

  high c  mid
top  d  high" || { cat "$scratch/cmake.log" >&2; fail "a good table was refused"; }
for f in a/low.h a/low.cpp b/mid.h b/mid.cpp c/high.h c/high.cpp d/top.h d/top.cpp; do
  : >"$scratch/$f"
done

# file | include | pass or fail | what it shows
cases='c/high.cpp|b/mid.h|pass|a layer includes the one below it
d/top.cpp|a/low.h|pass|a layer includes one it builds on through others
b/mid.cpp|b/mid.h|pass|a file includes its own header
c/high.cpp|high.h|pass|a header without its folder is the one beside the file
a/low.cpp|gtest/gtest.h|pass|a header of no quor folder is left alone
a/low.cpp|zlib.h|pass|a header without its folder that is not beside the file is left alone
b/mid.cpp|c/high.h|fail|a layer includes the one above it
a/low.cpp|d/top.h|fail|a layer includes one far above it
b/mid.h|c/high.h|fail|a header includes one of a layer above it
a/low.cpp|b/sub/none.h|fail|a quor header no layer holds
a/low.cpp|b/none.h|fail|a header missing from the folder of its layer
b/new.cpp|c/high.h|fail|a new file takes the layer of its folder'
while IFS='|' read -r file header want what; do
  echo "#include \"$header\"" >"$scratch/$file"
  if "$scratch/tools/check-layers" "$scratch/build" >"$scratch/out" 2>&1; then got=pass; else got=fail; fi
  [ "$got" = "$want" ] || { cat "$scratch/out" >&2; fail "$what: the check did not $want"; }
  : >"$scratch/$file"
done <<<"$cases"
rm "$scratch/b/new.cpp"
"$scratch/tools/check-layers" "$scratch/build" || fail "the tree without includes did not pass"

# A source file in a folder below a layer's folder fails, whatever it
# includes.
mkdir -p "$scratch/b/sub"
: >"$scratch/b/sub/stray.h"
if "$scratch/tools/check-layers" "$scratch/build" >"$scratch/out" 2>&1; then
  fail "a file in no layer's folder passed"
fi
grep -q "b/sub/stray.h: lies in no layer's folder" "$scratch/out" || { cat "$scratch/out" >&2; fail "the stray file was not named"; }
rm -r "$scratch/b/sub"

# Malformed tables: each line below, after a good first line, is refused.
while IFS='|' read -r line what; do
  if read_table "low a
$line"; then fail "a table with $what was taken"; fi
done <<<'mid|a layer without its folder
mid b nothing|a use that is no layer
mid b mid|a layer that builds on itself
low b|a layer named twice
Mid b low|a name not in lower case
mid b low, high|a stray comma
mid a low|a folder another layer has
mid a/b low|a folder inside the folder of another layer
mid e/f low|a folder below a top-level folder
mid b/ low|a folder ending in a slash'
echo "check-layers: all checks passed"
