# Bash completion of quor: its commands and options, the values of the
# options (languages, set files, identity tables), parameter sets (the base
# names of the set files NAME.AP1 .. NAME.APB, once each, and directories
# to go down into) and serial ports. Installed as share/bash-completion/completions/quor.
#
# QUOR_TEST_DEV and QUOR_TEST_SYSFS stand in for /dev and /sys in the tests
# alone, as they do for quor --ports.

_quor_commands='--read --write --compare --check --service-id --history --log --ports --sets --diff --ledger --identities-load --help --version -h -V'
_quor_options='--files --verify --only-changed --keep --backup --alignment --port --lang --identities --row --reassign --release --dry-run --identity --json --probe --into --station --sync'

# Parameter sets whose names begin with $1, and directories.
_quor_sets() {
  local cur=$1 f base key case_glob
  local -A seen=()
  COMPREPLY=()
  # Sets copied from DOS media come in any case: quor finds them so.
  case_glob=$(shopt -p nocaseglob)
  shopt -s nocaseglob
  local -a files=("$cur"*)
  eval "$case_glob"
  for f in "${files[@]}"; do
    [[ -e $f ]] || continue
    if [[ -d $f ]]; then
      COMPREPLY+=("$f/")
      continue
    fi
    case ${f^^} in
      *.AP[1-9AB]) ;;
      *) continue ;;
    esac
    base=${f%.*}
    key=${base,,}
    [[ -n ${seen[$key]} ]] && continue
    seen[$key]=1
    COMPREPLY+=("$base")
  done
  # A directory is a step on the way, not the end of the word.
  [[ ${COMPREPLY[*]} == */* ]] && compopt -o nospace 2>/dev/null
  return 0
}

# Serial devices whose names begin with $1: built-in ports with a UART
# behind them, USB adapters and modems, their stable names; COM1 and COM2.
_quor_ports() {
  local cur=$1 dev=${QUOR_TEST_DEV:-/dev} sys=${QUOR_TEST_SYSFS:-/sys} f type
  local -a found=(COM1 COM2)
  for f in "$dev"/ttyS* "$dev"/ttyUSB* "$dev"/ttyACM* "$dev"/serial/by-id/*; do
    [[ -e $f || -L $f ]] || continue
    if [[ ${f##*/} == ttyS* && -r $sys/class/tty/${f##*/}/type ]]; then
      read -r type <"$sys/class/tty/${f##*/}/type"
      [[ $type == 0 ]] && continue
    fi
    found+=("$f")
  done
  COMPREPLY=()
  for f in "${found[@]}"; do
    [[ $f == "$cur"* ]] && COMPREPLY+=("$f")
  done
  # A path being typed (a pseudo-terminal, a link to an adapter): what
  # lies there too, directories to go down into.
  if [[ $cur == */* ]]; then
    local -A have=()
    for f in "${COMPREPLY[@]}"; do have[$f]=1; done
    for f in "$cur"*; do
      [[ -e $f || -L $f ]] || continue
      [[ -d $f && ! -L $f ]] && f+=/
      [[ -n ${have[$f]} ]] || COMPREPLY+=("$f")
    done
    [[ ${COMPREPLY[*]} == */ || ${COMPREPLY[*]} == */\ * ]] && compopt -o nospace 2>/dev/null
  fi
  return 0
}

# The set files of --files: after a comma, the next one of the list.
_quor_files() {
  local cur=$1 head= w
  [[ $cur == *,* ]] && head=${cur%,*}, && cur=${cur##*,}
  local words='AP1 AP2 AP3 AP4 AP5 AP6 AP7 AP8 AP9 APA APB'
  [[ -z $head ]] && words="all $words"
  COMPREPLY=()
  # As typed first; failing that, in any case (ap6 as AP6).
  for w in $words; do
    [[ $w == "$cur"* ]] && COMPREPLY+=("$head$w")
  done
  if [[ ${#COMPREPLY[@]} -eq 0 ]]; then
    for w in $words; do
      [[ ${w,,} == "${cur,,}"* ]] && COMPREPLY+=("$head$w")
    done
  fi
  return 0
}

_quor() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev= before=
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  ((COMP_CWORD > 1)) && before=${COMP_WORDS[COMP_CWORD - 2]}
  # --name=value arrives as "--name" "=" "value".
  if [[ $cur == = ]]; then
    cur= prev=$before before=
  elif [[ $prev == = ]]; then
    prev=$before
    before=
  fi
  COMPREPLY=()
  case $prev in
    --read | --write | --compare | --check | --diff) _quor_sets "$cur"; return 0 ;;
    --port) _quor_ports "$cur"; return 0 ;;
    --lang) mapfile -t COMPREPLY < <(compgen -W 'ENG FIN SWE GER' -- "$cur"); return 0 ;;
    --files) _quor_files "$cur"; return 0 ;;
    --backup | --sets) mapfile -t COMPREPLY < <(compgen -d -- "$cur"); return 0 ;;
    --identities | --ledger | --identities-load) mapfile -t COMPREPLY < <(compgen -f -- "$cur"); return 0 ;;
    --keep | --row | --release | --identity | --log | --into | --station) return 0 ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$_quor_commands $_quor_options" -- "$cur")
  elif [[ $before == --diff ]]; then
    _quor_sets "$cur"
  fi
  return 0
}

complete -F _quor quor
