#!/usr/bin/env bash
# tools/demo-prepare in a scratch directory, from a scratch set of program
# files: a missing QUOR.CFG is copied, an existing one (the options saved
# with F9) is kept, the other shipped files are copied fresh every time,
# and the radio is fresh from tools/demo.radio unless --keep-radio finds one
# there.
# Usage: test_demo_prepare.sh SOURCE_DIR
set -euo pipefail
src=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quor_demo_prepare_XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "demo-prepare: $*" >&2; exit 1; }

bin=$scratch/bin
demo=$scratch/demo
mkdir -p "$bin"
# The program files are those the build ships: every file of data/.
shipped=$(cd "$src/data" && echo *)
case " $shipped " in *" QUOR.CFG "*) ;; *) fail "data/ holds no QUOR.CFG" ;; esac
ship() {  # the program files of build number $1
  for f in $shipped; do echo "$f of build $1" >"$bin/$f"; done
}
prepare() { "$src/tools/demo-prepare" "$@" "$demo" "$bin" || fail "exit code $? for $*"; }
same() { cmp -s "$1" "$2" || fail "$3"; }

# A first run: everything is copied.
ship 1
prepare
for f in $shipped; do same "$bin/$f" "$demo/home/$f" "home/$f is not the shipped one"; done
same "$src/tools/demo.radio" "$demo/radio.state" "the radio is not tools/demo.radio"

# The user saved options with F9 and the radio changed; then the program
# files were built again.
echo "the user's options" >"$demo/home/QUOR.CFG"
echo "a radio after a write" >"$demo/radio.state"
ship 2
prepare --keep-radio
[ "$(cat "$demo/home/QUOR.CFG")" = "the user's options" ] || fail "an existing QUOR.CFG was overwritten"
for f in $shipped; do
  [ "$f" = QUOR.CFG ] && continue
  same "$bin/$f" "$demo/home/$f" "home/$f is not fresh from the program files"
done
[ "$(cat "$demo/radio.state")" = "a radio after a write" ] || fail "--keep-radio did not keep the radio"

# Without --keep-radio the radio starts afresh; the options stay.
prepare
same "$src/tools/demo.radio" "$demo/radio.state" "the radio was not made fresh"
[ "$(cat "$demo/home/QUOR.CFG")" = "the user's options" ] || fail "QUOR.CFG was overwritten"

# Once QUOR.CFG is deleted, the shipped one comes back; --keep-radio with no
# radio there copies one.
rm "$demo/home/QUOR.CFG" "$demo/radio.state"
prepare --keep-radio
same "$bin/QUOR.CFG" "$demo/home/QUOR.CFG" "a missing QUOR.CFG was not copied"
same "$src/tools/demo.radio" "$demo/radio.state" "--keep-radio with no radio made none"

# A wrong call says how to call it and changes nothing.
if "$src/tools/demo-prepare" "$scratch/other" 2>/dev/null; then fail "one word was taken"; fi
[ ! -e "$scratch/other" ] || fail "a wrong call made a directory"
echo "demo-prepare: all checks passed"
