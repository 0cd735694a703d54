// Command-line words, examined by their first character; letters match in
// either case. Only the first -L/-T that names a set counts.
#include "app/cmd_line.h"

#include <cctype>
#include <string_view>

namespace {

// Sorts the command-line words into a cmd_line record and supplies the fixed texts for bad words,
// help and version. The parser makes one pass, prints nothing and touches no globals, so
// quor_main, quor_run and argument can each parse the same words and get the same result. Words it
// cannot use are collected for the caller to report. Letters are folded through unsigned char
// because std::toupper is undefined for the negative values a plain char may hold.
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// The whole word has to match: debug and Debug equal DEBUG, while DEBUGS does not.
bool equals_nocase(std::string_view a, std::string_view b) {
  // Equal sizes also keep b[i] in range in the loop below, which counts only by a.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

}  // namespace

// Starts at 1 to pass over the program's own name. For the words m -Lsets/a -Tb x the result is
// text_mode 7, set_base sets/a, test_start false and x in invalid; -Tb is dropped because a set
// was already named.
cmd_line parse_cmd_line(int argc, const char *const *argv) {
  cmd_line c;
  for (int n = 1; n < argc; ++n) {
    // A string_view must not be built from a null pointer, so a null word becomes an empty one,
    // which the default case then lists as invalid.
    const std::string_view w = argv[n] ? argv[n] : "";
    // Must come before the switch, whose '-' case would list these words as invalid. The match is
    // exact, so -H still ends up there.
    if (w == "--help" || w == "-h") {
      // The scan goes on, so help and version can both be set; quor_run then prints the usage
      // text.
      c.help = true;
      continue;
    }
    if (w == "--version" || w == "-V") {
      c.version = true;
      continue;
    }
    // For B, C and M the rest of the word does not matter: c, C and colour all select mode 3. An
    // empty word gives '\0', which has no case of its own.
    const char first = w.empty() ? '\0' : upper(w[0]);
    switch (first) {
      case 'B': c.text_mode = 2; break;
      case 'C': c.text_mode = 3; break;
      case 'M': c.text_mode = 7; break;
      case 'D':
        // Any other word starting with D is ignored without a message.
        if (equals_nocase(w, "DEBUG")) c.debug = true;
        break;
      case '-': {
        // A lone dash gives '\0' and is reported as invalid.
        const char sw = w.size() > 1 ? upper(w[1]) : '\0';
        if (sw == 'L' || sw == 'T') {
          // sw is L or T only when the word has two characters or more, so substr cannot throw. A
          // bare -L gives an empty path: it is ignored without a message, and a later -L with a
          // name still counts.
          const std::string_view path = w.substr(2);
          if (!c.set_named && !path.empty()) {
            c.set_named = true;
            // Taken from the same word as the path, so -Lone -Ttwo loads one and does not start a
            // write.
            c.test_start = sw == 'T';
            c.set_base = std::string(path);
          }
        } else {
          c.invalid.emplace_back(w);
        }
        break;
      }
      default: c.invalid.emplace_back(w); break;
    }
  }
  return c;
}

// The text ends in a line feed and a blank, so when several messages follow each other, each after
// the first starts one column in.
std::string invalid_switch_text(const std::string &word) { return "Invalid switch  " + word + "  \n "; }

// Most options described here are unknown to parse_cmd_line, which would list --read as invalid;
// quor_main asks batch_requested about them and leaves them to batch_main.
std::string usage_text() {
  // The pieces join into one literal, so each line needs its own \n or it runs into the next.
  return "Usage: quor [B|C|M] [DEBUG] [-LNAME | -TNAME]\n"
         "       quor COMMAND [OPTION]...\n"
         "Service program for MPT 1327 trunked radios: reads, edits, stores and\n"
         "writes back the parameters of a radio on the serial line.\n"
         "\n"
         "  B...      black-and-white screen (shades of grey)\n"
         "  C...      colour screen\n"
         "  M...      monochrome screen\n"
         "            (without one of these, the screen of QUOR.CFG is used)\n"
         "  DEBUG     trace every frame on the serial line to debug.dat\n"
         "  -LNAME    load the parameter set NAME (path and name without\n"
         "            extension) at start\n"
         "  -TNAME    load the set NAME and start by writing it to the radio\n"
         "  -h, --help     show this help and exit\n"
         "  -V, --version  show the version and exit (--version --json: as a document)\n"
         "\n"
         "Commands without the screen (progress on the error output, results on\n"
         "the standard output):\n"
         "  --read SET [--files LIST] [--verify]\n"
         "            read the radio and save its files as the set SET\n"
         "  --write SET [--files LIST] [--only-changed] [--verify]\n"
         "            [--keep PARAMS] [--backup DIR] [--alignment]\n"
         "            [--identities TABLE [--row N [--reassign]]] [--dry-run]\n"
         "            write the set SET into the radio; with --identities the\n"
         "            radio gets the row of TABLE whose identity it holds, or\n"
         "            else the next free one (CSV: a header of parameter\n"
         "            numbers and label, a radio a row; TABLE.ledger records\n"
         "            which row went where); --dry-run says all that would be\n"
         "            sent and read, opening no port\n"
         "  --compare SET [--files LIST] [--identities TABLE]\n"
         "            print every parameter in which the radio differs; with\n"
         "            --identities from the set and its own row of TABLE\n"
         "  --check SET\n"
         "            say whether every file of SET is whole (no radio)\n"
         "  --ledger TABLE [--history | --release N]\n"
         "            show each row of the identity table TABLE: its state,\n"
         "            port and time, and the counts; --history the ledger's\n"
         "            lines; --release gives a kept row back (no radio)\n"
         "  --identities-load TABLE --into POOL\n"
         "            load the rows of the CSV table TABLE into the identity pool\n"
         "            POOL, a PostgreSQL URI or connection string with no\n"
         "            password in it (that goes in ~/.pgpass); rows loaded later\n"
         "            go after the others. With --identities POOL the table and\n"
         "            its ledger are the pool's, shared by several stations;\n"
         "            --station NAME signs this station's lines (its host name);\n"
         "            --ledger POOL [--history | --release N | --sync] shows the\n"
         "            pool or sends what it did not get; --log POOL [N] shows the\n"
         "            last transfers of every station\n"
         "  --service-id, --history\n"
         "            print the radio's service ID or its history records\n"
         "  --log [N] print the last N lines of the service log (10)\n"
         "  with --port COM1|COM2|DEVICE, --lang ENG|FIN|SWE|GER and\n"
         "  --identity PARAMS (the radio's own numbers, read first and logged;\n"
         "  20,24,28)\n"
         "  --ports [--probe]\n"
         "            list the serial ports (adapter, free or busy, access);\n"
         "            --probe asks each free one for a radio\n"
         "  --sets DIR  list the parameter sets of a directory\n"
         "  --diff SET_A SET_B [--files LIST]\n"
         "            print every parameter in which two sets differ\n"
         "  --json    with --ports, --sets, --diff, --check, --ledger, --compare,\n"
         "            --service-id, --history, --log, --read, --write (the\n"
         "            summary of their ports) and --write --dry-run: one JSON\n"
         "            document on the output\n"
         "  LIST: set files 1,6 or AP1,AP6 or all; PARAMS: numbers 20-28,704\n"
         "  Several ports at once: --port again, or a pattern in quotes\n"
         "            ('/dev/ttyUSB*'); a board shows the ports, --read saves\n"
         "            SET-IDENTITY per radio (SET-PORTNAME where that is taken),\n"
         "            each radio takes its own row of --identities, and one line\n"
         "            per port ends the output:\n"
         "            PORT RESULT CODE DIFFERENCES TIME SET IDENTITY (tabs)\n"
         "  Exit codes: 0 done, 1 no answer or port failure, 2 stopped,\n"
         "  3 refused by the radio, 4 differences found, 5 bad usage or file\n"
         "  (an unknown option, a service log or standard output that cannot\n"
         "  be written); stopped by SIGINT, SIGQUIT, SIGTERM, SIGHUP or SIGPIPE,\n"
         "  a command ends the access and logs the transfer, then ends by that\n"
         "  signal (130, 131, 143, 129, 141 in the shell); of several ports the\n"
         "  highest code (a port ended by a signal counts 2)\n"
         "\n"
         "Environment:\n"
         "  QUOR_HOME        program directory (QUOR.CFG, QV_TXT.*, QUOR_PAR.AP0);\n"
         "                   the executable's directory when unset, or for an\n"
         "                   installed quor without QUOR.CFG there, share/quor/\n"
         "  QUOR_COM1/COM2   serial devices of the two ports (/dev/ttyS0, /dev/ttyS1)\n"
         "  QUOR_INSTALL_ID  the word written to radio address 600 (0 to 65535,\n"
         "                   decimal or 0x-hex; 0 when unset)\n"
         "  QUOR_LOG         the service log (~/.local/state/quor/service.log,\n"
         "                   or $XDG_STATE_HOME/quor/service.log)\n";
}

std::string version_text() { return "quor 2.17 Service\n"; }
