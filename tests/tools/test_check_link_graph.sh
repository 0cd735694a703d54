#!/usr/bin/env bash
# tools/check-link-graph on small graphs of its own, written as cmake
# --graphviz writes them, over a table of four layers: low, mid and side on
# low, top on mid and side. Each case is one graph and the rules it is
# checked with, and must pass or fail.
# Usage: test_check_link_graph.sh SOURCE_DIR
set -euo pipefail
src=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quor_check_link_graph_XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "check-link-graph: $*" >&2; exit 1; }

mkdir -p "$scratch/build"
printf '%s\n' "low a" "mid b low" "side c low" "top d mid side" >"$scratch/tools.txt"
cmake -DLAYERS_IN="$scratch/tools.txt" -DLAYERS_OUT="$scratch/build/layer_table.txt" \
  -P "$src/cmake/quor_layer_table.cmake" || fail "the table was refused"

# graph EDGE...: a graph file of the edges "FROM>TO", with an outside library.
graph() {
  local names=(low mid side top prog /usr/lib/libx.so) e a b
  {
    echo 'digraph "quor" {'
    for i in "${!names[@]}"; do echo "    \"node$i\" [ label = \"${names[$i]}\", shape = octagon ];"; done
    for e in "$@"; do
      a=${e%%>*} b=${e#*>}
      for i in "${!names[@]}"; do
        [[ ${names[$i]} == "$a" ]] && a=node$i
        [[ ${names[$i]} == "$b" ]] && b=node$i
      done
      echo "    \"$a\" -> \"$b\"  // ${e%%>*} -> ${e#*>}"
    done
    echo '}'
  } >"$scratch/graph.dot"
}

good='mid>low side>low top>mid top>side low>/usr/lib/libx.so prog>top'
# edges | rules | pass or fail | what it shows
cases="$good||pass|a graph whose links all point down
$good top>low||pass|a layer links one it builds on through others
$good low>mid||fail|a layer links one above it
$good mid>side||fail|a layer links one beside it, which it does not build on
$good|--only mid low|pass|a layer that links only what it may
$good mid>/usr/lib/libx.so|--only mid low|fail|a layer that links more than it may
$good|--never side mid|pass|a layer that reaches nothing it must not
$good|--never top low|fail|a layer that reaches a forbidden one through another
$good|--only mid low --never side top|pass|two rules at once
||fail|a graph without edges"
while IFS='|' read -r edges rules want what; do
  # shellcheck disable=SC2086
  graph $edges
  # shellcheck disable=SC2086
  if "$src/tools/check-link-graph" --dot "$scratch/graph.dot" "$scratch/build" $rules >"$scratch/out" 2>&1; then
    got=pass
  else
    got=fail
  fi
  [ "$got" = "$want" ] || { cat "$scratch/out" >&2; fail "$what: the check did not $want"; }
done <<<"$cases"
echo "check-link-graph: all checks passed"
