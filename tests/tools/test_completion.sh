#!/usr/bin/env bash
# The bash completion of quor, loaded by bash as the completion loader
# loads it: every command and option of the program (those the parser
# knows, read from its source, and the named ones), the values of options,
# parameter sets by their base names, once each, and serial ports from a
# fake /dev.
# Usage: test_completion.sh SOURCE_DIR
set -euo pipefail
src=$1
file=$src/completions/quor.bash
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quor_completion_XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() { echo "completion: $*" >&2; failed=1; }

# The completions of the words "$@" (the last one being completed), one a
# line, sorted; run in $scratch/work.
complete_words() {
  (cd "$scratch/work" && bash -c '
    source "$0"
    COMP_WORDS=("${@}")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _quor
    printf "%s\n" "${COMPREPLY[@]}"' "$file" quor "$@") | sed '/^$/d' | sort
}
expect() {  # expect "WANTED LINES" WORDS...
  local want=$1
  shift
  local got
  got=$(complete_words "$@")
  [ "$got" = "$(printf '%s\n' $want | sed '/^$/d' | sort)" ] || fail "quor $*: got [$(echo $got)], want [$(echo $want)]"
}

mkdir -p "$scratch/work/fleet/old" "$scratch/dev/serial/by-id" "$scratch/sys/class/tty/ttyS0" "$scratch/sys/class/tty/ttyS1"
cd "$scratch/work"
touch fleet/van.AP1 fleet/van.AP6 fleet/van.DES fleet/CAR.ap1 fleet/car.AP6 fleet/notes.txt fleet/MASTER.AP0 \
  fleet/vanity.APB top.AP1
cd - >/dev/null

# Every option and command the parser knows, and those named beside them.
known=$(grep -o '{"--[a-z-]*"' "$src/commands/batch_args.cpp" | tr -d '{"')
[ -n "$known" ] || fail "no options found in commands/batch_args.cpp"
for w in $known --check --ledger --identities --row --dry-run --identity --json --ports --probe --sets --diff --version --help; do
  complete_words "$w" | grep -qx -- "$w" || fail "$w is not completed"
done
expect "--ports --port --probe" --p
expect "--diff --dry-run" --d
expect "-h" -h
expect "-V" -V

# Values of options.
expect "ENG" --lang E
expect "ENG FIN SWE GER" --lang = ""
expect "all" --files a
expect "AP1 AP2 AP3 AP4 AP5 AP6 AP7 AP8 AP9 APA APB" --files AP
# After a comma, the next file of the list (no "all" there).
expect "1,AP1 1,AP2 1,AP3 1,AP4 1,AP5 1,AP6 1,AP7 1,AP8 1,AP9 1,APA 1,APB" --files 1,ap
expect "AP1,APA" --files AP1,apa
expect "fleet" --backup f
# Identity tables are files.
expect "fleet/notes.txt" --ledger fleet/n
expect "fleet/notes.txt" --identities = fleet/n
expect "fleet/notes.txt" --identities-load fleet/n

# Sets: base names once each (in any case), the directories to go into;
# a master file (AP0) is no set. --name=value comes as three words.
expect "fleet/" --write f
expect "fleet/CAR fleet/old/ fleet/van fleet/vanity" --write fleet/
expect "fleet/van fleet/vanity" --compare fleet/v
expect "fleet/ top" --diff ""
expect "fleet/van fleet/vanity" --diff top fleet/va
expect "" --diff top fleet/van fleet/
expect "fleet/van fleet/vanity" --read = fleet/v
# In any case, as quor finds them.
expect "fleet/van fleet/vanity" --write fleet/V
expect "fleet/CAR" --write fleet/c

# Ports: a UART, not the empty built-in port; adapters and stable names.
for n in ttyS0 ttyS1 ttyUSB0 ttyACM3; do touch "$scratch/dev/$n"; done
echo 4 >"$scratch/sys/class/tty/ttyS0/type"
echo 0 >"$scratch/sys/class/tty/ttyS1/type"
ln -s ../../ttyUSB0 "$scratch/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0"
export QUOR_TEST_DEV=$scratch/dev QUOR_TEST_SYSFS=$scratch/sys
d=$scratch/dev
expect "COM1 COM2 $d/ttyS0 $d/ttyUSB0 $d/ttyACM3 $d/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0" --port ""
expect "$d/ttyUSB0" --port "$d/ttyU"
expect "COM1 COM2" --service-id --port = C
# A path being typed: what lies there, beyond the serial devices.
mkdir -p "$scratch/work/ports/sub"
touch "$scratch/work/ports/p0"
ln -s "$d/ttyUSB0" "$scratch/work/ports/p1"
expect "ports/p0 ports/p1 ports/sub/" --write fleet/van --port ports/
expect "$d/serial/ $d/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0" --port "$d/seri"

# The file bash loads it from, as installed, completes quor.
bash -c 'source "$0"; complete -p quor' "$file" | grep -q -- '-F _quor quor' || fail "quor has no completion"
exit $failed
