// radiosim: plays the radio's side of the service line on a pseudo-terminal,
// with faults on request, for tests, demonstrations and training.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/serial_pty.h"
#include "radiosim/radio_model.h"
#include "radiosim/sim_options.h"
#include "radiosim/sim_radio.h"

namespace {

// Printed by --help. It describes rules that radio_model carries out, such as the bank selection
// at addresses 1 to 6 and the history records at 620 to 624, so a change there needs a change
// here.
const char help_text[] =
    "Usage: radiosim [OPTION]...\n"
    "Plays an MPT 1327 radio on its service line, on a pseudo-terminal.\n"
    "The first line printed is the device to give the program, e.g.\n"
    "  QUOR_COM1=/dev/pts/4 quor\n"
    "The radio acknowledges every request, answers access start and end,\n"
    "memory reads and writes, the status, data and code text tables and the\n"
    "digit strings by index. It runs until interrupted (Ctrl-C) or until the\n"
    "program that started it ends.\n"
    "\n"
    "Its memory is a radio's: a common memory of 64 KiB (the radio settings,\n"
    "the alignment, the word at address 600, the history records at 620-624)\n"
    "and six network banks of 64 KiB. Inside an access (from access start to\n"
    "access end), a write of one byte at address k from 1 to 6 selects bank k\n"
    "and keeps the byte there as the bank's selector; every later memory read\n"
    "and write of that access goes to bank k, until another such write or\n"
    "the access end. Memory commands with no bank selected go to the common\n"
    "memory. Text tables and digit strings belong to no bank.\n"
    "\n"
    "  --link PATH        also make PATH a link to the device (removed at exit)\n"
    "  --state FILE       load the radio's contents from FILE and keep every\n"
    "                     change there: the common memory, the six banks, the\n"
    "                     texts, digit strings and history records. A file of\n"
    "                     an older radiosim (one memory, no 'version' line)\n"
    "                     still loads: each bank starts as a copy of its memory\n"
    "  --log FILE         append every frame, both ways, in hex to FILE:\n"
    "                     'in' lines came from the program, 'out' lines went\n"
    "                     to it, '#' lines are remarks\n"
    "  --mem ADDR=HEX     preset the common memory at ADDR with the bytes HEX\n"
    "  --pace             send at the pace of a 9600-baud line\n"
    "  --stay             keep running after the starting program ends\n"
    "Faults (count-based faults start after --skip requests):\n"
    "  --skip N           answer the first N requests without faults\n"
    "  --no-ack N         ignore the next N requests (no acknowledgement)\n"
    "  --no-reply N       acknowledge the next N requests but do not answer\n"
    "  --refuse ADDR=S    answer memory commands at ADDR, in any bank, with\n"
    "                     status S (7 or 9)\n"
    "  --repeat N         after acknowledging each of the next N requests, send\n"
    "                     the previous reply again, unchanged, before the answer\n"
    "  --bad-sum N        spoil the checksum of the next N frames sent\n"
    "  --stray HEX        send these bytes before the next frame\n"
    "  --stall MS         stop for MS milliseconds in the middle of the next reply\n"
    "  --reply-dest B     address the next reply to B instead of the program\n"
    "  --reply-cmd B      give the next reply the command byte B\n"
    "  --reply-data HEX   give the next reply these data bytes instead\n"
    "  --flip ADDR        spoil one bit of the memory byte at ADDR in the next\n"
    "                     read or write that carries it, as a bit error on the\n"
    "                     line would (a write stores the spoiled byte, a read's\n"
    "                     reply carries it; the checksum stays that of the true\n"
    "                     frame)\n"
    "  --help             show this text\n"
    "Floods (the line never goes quiet; the radio still answers unless told\n"
    "not to, e.g. with --no-ack 1000000 for the wrong device on the port):\n"
    "  --gps MS           send a GPS receiver's position sentence every MS\n"
    "                     milliseconds (10 to 60000)\n"
    "  --noise N          send random bytes, N a second (1 to 960)\n"
    "Numbers may be decimal or 0x-hex.\n";

// Ends with status 2, which sets a wrong command line apart from the status 1 of a failure to
// load, open or keep the line.
[[noreturn]] void usage_error(const std::string &msg) {
  std::fprintf(stderr, "radiosim: %s\nTry 'radiosim --help'.\n", msg.c_str());
  std::exit(2);
}

// The radio on the pseudo-terminal, on the monotonic clock: what it queues
// goes out when due (the line is busy meanwhile, as a radio's transmitter
// is), and it waits for the program's bytes until something falls due.
int run_on(platform::pty_line &pty, sim_radio &radio) {
  std::uint8_t buf[4096];
  std::vector<std::uint8_t> out;
  for (;;) {
    // The whole queue goes out before the program's next bytes are read; what arrives meanwhile
    // waits in the pseudo-terminal.
    while (radio.sending()) {
      // Sleeps until the first queued item is due; the clock is then read again, so take_due() is
      // given the time after the sleep and not the planned one.
      platform::sleep_until_us(radio.head_due());
      out.clear();
      radio.take_due(platform::monotonic_us(), out);
      pty.write_all(out.data(), out.size());
    }
    const std::int64_t due = radio.next_due();
    const int n = pty.read_some(buf, sizeof buf, due < 0 ? -1 : (due + 999) / 1000);
    // A failed read is the only way out of this loop; otherwise the process runs until something
    // outside ends it.
    if (n < 0) {
      std::fprintf(stderr, "radiosim: the line failed\n");
      return 1;
    }
    // One reading of the clock serves all bytes of this read and the advance after them, so they
    // share one arrival time.
    const std::int64_t t = platform::monotonic_us();
    for (int i = 0; i < n; ++i) radio.receive(buf[i], t);
    // Also runs when the read brought no bytes, and after the received ones, so that time moves on
    // only once the radio has seen them.
    radio.advance(t);
  }
}

}  // namespace

// The order is options, radio contents, pseudo-terminal, link, signals and only then the device
// name: whoever reads the name finds everything behind it ready. Each step that fails prints its
// reason and ends the program before the name appears.
int main(int argc, char **argv) {
  sim_options opt;
  const std::string why = parse_sim_options(std::vector<std::string>(argv + 1, argv + argc), opt);
  if (!why.empty()) usage_error(why);
  // Checked after the parse, so a wrong option beside --help is still reported as an error.
  // Nothing has been loaded or opened at this point.
  if (opt.help) {
    std::fputs(help_text, stdout);
    return 0;
  }
  radio_model radio;
  const std::string bad = prepare_radio(opt, radio);
  if (!bad.empty()) {
    std::fprintf(stderr, "radiosim: %s\n", bad.c_str());
    return 1;
  }

  platform::pty_line pty;
  if (pty.open() != 0) {
    std::fprintf(stderr, "radiosim: %s\n", pty.error().c_str());
    return 1;
  }
  // Without --link the name is empty and no link is made.
  if (!opt.link.empty() && pty.link(opt.link) != 0) {
    std::fprintf(stderr, "radiosim: %s\n", pty.error().c_str());
    return 1;
  }
  // Set up before the name is printed, so that a starter may interrupt the program as soon as it
  // has read the line. The second argument is false with --stay.
  platform::exit_on_signals(opt.link, !opt.stay);
  std::printf("%s\n", pty.name().c_str());
  // Output to a pipe is held back in a buffer, and run_on() does not return while the line works,
  // so without this flush the starter would wait for the name in vain.
  std::fflush(stdout);
  // Declared after radio, opt and pty and therefore destroyed before them.
  sim_radio sim(radio, opt, platform::monotonic_us());
  return run_on(pty, sim);
}
