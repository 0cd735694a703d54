#!/usr/bin/env bash
# Installs the build tree into a scratch prefix and checks what a user gets:
# the programs in bin/, every data file unchanged in share/quor/, the manual
# pages in share/man/man1/ (rendering without warnings), and installed
# programs that run.
# Usage: test_install.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
src=$2
prefix=$(mktemp -d "${TMPDIR:-/tmp}/quor_install_XXXXXX")
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for prog in quor destchk radiosim; do
  [ -x "$prefix/bin/$prog" ] || fail "bin/$prog missing"
done
# Nothing but the programs goes to bin/: no tests, benchmarks or data.
for f in "$prefix"/bin/*; do
  case "$(basename "$f")" in quor | destchk | radiosim) ;; *) fail "stray file bin/$(basename "$f")" ;; esac
done

n=0
for f in "$src"/data/*; do
  name=$(basename "$f")
  cmp -s "$f" "$prefix/share/quor/$name" || fail "share/quor/$name missing or changed"
  n=$((n + 1))
done
[ "$n" -gt 0 ] || fail "no data files in the source tree"
[ -f "$prefix/share/quor/QUOR.CFG" ] || fail "share/quor/QUOR.CFG missing"

for page in quor destchk radiosim; do
  [ -f "$src/man/$page.1" ] || continue
  man_file="$prefix/share/man/man1/$page.1"
  cmp -s "$src/man/$page.1" "$man_file" || fail "share/man/man1/$page.1 missing or changed"
  if command -v groff >/dev/null 2>&1; then
    warnings=$(groff -man -Tutf8 -ww -z "$man_file" 2>&1) || fail "$page.1 does not render"
    [ -z "$warnings" ] || fail "$page.1: $warnings"
  fi
done
[ -f "$prefix/share/man/man1/quor.1" ] || fail "quor.1 missing"
# The bash completion, where bash-completion looks for the command's own.
cmp -s "$src/completions/quor.bash" "$prefix/share/bash-completion/completions/quor" ||
  fail "share/bash-completion/completions/quor missing or changed"

# The installed probe answers by its exit code.
DESTPATH='C:\QUOR\' "$prefix/bin/destchk" || fail "destchk: a path ending in a backslash gave $?"
if DESTPATH='C:\QUOR' "$prefix/bin/destchk"; then fail "destchk: a path without a backslash gave 0"; fi

if [ -x "$prefix/bin/radiosim" ]; then
  "$prefix/bin/radiosim" --help | grep -q -- '--state' || fail "installed radiosim --help"
fi

# The installed quor finds its program directory in share/quor/ and
# reaches its menu, also after the whole prefix was moved elsewhere; without
# QUOR.CFG there it says so. It runs in an 80 x 25 pseudo-terminal made by
# script(1) and is ended by timeout(1).
run_quor() {
  env -u QUOR_HOME TERM=xterm-256color LC_ALL=C.UTF-8 timeout 2 \
    script -qfec "stty rows 25 cols 80; exec '$1/bin/quor'" /dev/null </dev/null 2>&1 || true
}
if command -v script >/dev/null 2>&1 && command -v timeout >/dev/null 2>&1; then
  run_quor "$prefix" | grep -q Options || fail "the installed quor did not reach its menu"
  moved="$prefix-moved"
  mv "$prefix" "$moved"
  trap 'rm -rf "$prefix" "$moved"' EXIT
  run_quor "$moved" | grep -q Options || fail "the moved installation did not reach its menu"
  rm "$moved/share/quor/QUOR.CFG"
  run_quor "$moved" | grep -q "Configuration file not found" ||
    fail "without share/quor/QUOR.CFG the installed quor did not say so"
  mv "$moved" "$prefix"
fi

echo "install: $prefix holds the programs, $n data files and the manual pages"
