// Scaffolding for the commands without the screen against simulated radios
// of their own: a small master file of the fleet's own (a few settings, the
// radio's identity at 716 and 720 to 725, the alignment, one short code and
// one network with its selector and the address that carries it), radios
// with their memory preset and kept, a parameter set to write, and the
// service log of the test. batch_run runs a command in the test's own
// process with the radios on virtual time; fleet_run runs the real program
// in a child process against radiosim on pseudo-terminals, for what must be
// seen end to end.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "commands/batch_progress.h"
#include "texts/txt.h"
#include "tests/integration/command_run.h"
#include "tests/support/radio_log.h"
#include "tests/support/batch_call.h"
#include "tests/support/fake_serial_tree.h"
#include "tests/support/radio_switch.h"
#include "tests/support/shipped_texts.h"
#include "platform/tab_fields.h"
#include "tests/support/wait_child.h"

extern char **environ;

// The fleet's master file.
inline const char fleet_master[] =
    "!  t fg vg  sg  num txt e  i  { def [min max ] }\n"
    "> 1  0  1  1  10 300  1   0   2   0   3\n"
    "> 3  0  1  1  12 302  3   0   120    10   600\n"
    "> 4  0  2  1  20 306  1   0  12  345\n"
    "> 1  0  1  1  30 335  1   0   3   0   9\n"
    "> 1  0  1  1  31 336  1   0   5   1  50\n"
    "> 4  0  3  1 716 309  1   0  12 2001\n"
    "> 1  0  3  1 720 315  1   0  10   1  60\n"
    "> 1  0  3  1 721 315  1   0  11   1  60\n"
    "> 1  0  3  1 722 315  1   0  12   1  60\n"
    "> 1  0  3  1 723 315  1   0  13   1  60\n"
    "> 1  0  3  1 724 315  1   0  14   1  60\n"
    "> 1  0  3  1 725 315  1   0  15   1  60\n"
    "> 1  0 12  2 100 335  1   0   3   0   9\n"
    ">10  0  8  3   1 331  1   1 \"DEPOT\" \"2001\"\n"
    "> 1  8 30  6   1 347  1   0   1   0 255\n"
    "> 8  0 30  6 950 348  1   0   0  1001\n"
    "> 1  0 30  6 761 357  1   0   5   1  30\n"
    "> 3  0 30  6 762 358  3   0   600    60  3600\n";

// The set the fleet gets: settings, an identity of its own, and network 1.
inline const char fleet_ap1[] =
    "> 1  10  1   1\n"
    "> 3  12  3   300\n"
    "> 4  20  1  12  346\n"
    "> 1  30  1   7\n"
    "> 1  31  1   9\n"
    "> 4 716  1  12 4000\n"
    "> 1 720  1  40\n"
    "> 1 721  1  41\n"
    "> 1 722  1  42\n"
    "> 1 723  1  43\n"
    "> 1 724  1  44\n"
    "> 1 725  1  45\n";
inline const char fleet_ap6[] =
    "> 1   1  1   1\n"
    "> 8 950  1   1  1007\n"
    "> 1 761  1  20\n"
    "> 3 762  3   900\n";

// An identity table of four radios: the own number (20), the identity's
// call number (716) and its first byte (720).
inline const char four_identity_rows[] =
    "label,20,716,720\n"
    "Van 1,12 1201,12 3001,21\n"
    "Van 2,12 1202,12 3002,22\n"
    "\"Van 3, \"\"north\"\"\",12 1203,12 3003,23\n"
    "Van 4,12 1204,12 3004,24\n";

// One simulated radio in a directory of its own, its memory kept there and
// its frames logged there; `link` is the device it is on.
struct fleet_radio {
  temp_dir dir;
  std::string link_ = dir / "radio";
  std::unique_ptr<sim_child> sim;  // radiosim on a pseudo-terminal, if it is one
  const std::string &link() const { return link_; }
  int mem(int addr) const { return sim_memory(dir.get("state.txt"), addr); }
  // Every line of its log, and the frame lines in the log's form.
  std::vector<std::string> log_lines() const { return sim_log_lines(dir / "sim.log"); }
  std::vector<std::string> frames() const { return sim_log_frames(dir / "sim.log"); }
  // The requests among them, in words ("write 30 08", "access start").
  std::vector<std::string> requests() const {
    std::vector<std::string> out;
    for (const auto &l : frames())
      if (l.rfind("in ", 0) == 0 && !request_word(l).empty()) out.push_back(request_word(l));
    return out;
  }
  bool logged(const std::string &remark) const {
    for (const auto &l : log_lines())
      if (l == remark) return true;
    return false;
  }
  bool logged_start(const std::string &start) const {
    for (const auto &l : log_lines())
      if (l.rfind(start, 0) == 0) return true;
    return false;
  }
};

inline bool has(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

inline std::vector<std::string> lines_of(const std::string &text) {
  std::vector<std::string> out;
  platform::files::line_reader r(text);
  for (std::string_view l; r.next(l);) out.emplace_back(l);
  return out;
}

// The identity of a radio in its memory: call number bytes 716..719 and the
// bytes 720..725.
inline std::vector<int> identity(const fleet_radio &r) {
  std::vector<int> id;
  for (int a = 716; a <= 725; ++a) id.push_back(r.mem(a));
  return id;
}

// The identity add_radio gives a radio.
inline std::vector<int> identity_of(int ident, int first) {
  std::vector<int> id = {12, 0, ident >> 8, ident & 0xFF};
  for (int k = 0; k < 6; ++k) id.push_back(first + k);
  return id;
}

class fleet_base : public command_run {
 protected:
  void SetUp() override {
    command_run::SetUp();
    script.home.put("QUOR_PAR.AP0", fleet_master);
    keep_env("QUOR_INSTALL_ID", "4660");
    keep_env("LC_ALL", "C.UTF-8");
    // The test's own language texts, for said().
    ASSERT_NO_FATAL_FAILURE(load_shipped_language(0));
  }

  using radio = fleet_radio;

  // Starts the radio with radiosim's options `args`.
  virtual void start_radio(radio &r, std::vector<std::string> args) = 0;
  // Runs quor with `args` (the words after the program name) to its end.
  virtual quor_result quor(std::vector<std::string> args) = 0;

  // A radio whose identity is the call number `ident` (prefix 12) at 716
  // and the bytes `first` .. `first` + 5 at 720 to 725, whose service ID is
  // `service_id`, and whose other file 1 settings and network 1's dwell
  // time hold plain values.
  radio &add_radio(int ident, int first, int service_id, std::vector<std::string> faults = {}) {
    auto r = std::make_unique<radio>();
    // Network 1's hunting dwell time (761, in bank 1) holds 5 seconds, as in
    // a programmed radio.
    r->dir.put("state.txt", "version 2\nbank 1 02f0 ff ff ff ff ff ff ff ff ff 05 ff ff ff ff ff ff\n");
    char id[64], bytes[64], word[16];
    std::snprintf(id, sizeof id, "716=0c00%02x%02x", ident >> 8, ident & 0xFF);
    std::snprintf(bytes, sizeof bytes, "720=%02x%02x%02x%02x%02x%02x", first, first + 1, first + 2, first + 3,
                  first + 4, first + 5);
    std::snprintf(word, sizeof word, "600=%02x%02x", service_id >> 8, service_id & 0xFF);
    std::vector<std::string> args = {"--state", r->dir / "state.txt",
                                     "--mem",   "10=02",
                                     "--mem",   "12=0078",
                                     "--mem",   "20=0c000159",
                                     "--mem",   "30=0305",
                                     "--mem",   id,
                                     "--mem",   bytes,
                                     "--mem",   word};
    args.insert(args.end(), faults.begin(), faults.end());
    start_radio(*r, std::move(args));
    radios.push_back(std::move(r));
    return *radios.back();
  }

  // The fleet's set (AP1 and AP6) as work/fleet/NAME.
  std::string put_set(const std::string &name = "van", const std::string &ap1 = fleet_ap1,
                      const std::string &ap6 = fleet_ap6) {
    std::filesystem::create_directories(work / "fleet");
    const std::string base = work / ("fleet/" + name);
    if (!ap1.empty()) work.put("fleet/" + name + ".AP1", ap1);
    if (!ap6.empty()) work.put("fleet/" + name + ".AP6", ap6);
    return base;
  }

  static std::string quor_path() { return std::string(QUOR_BIN_DIR) + "quor"; }

  // The service log's lines after its header, each split at its tabs.
  std::vector<std::vector<std::string>> log_records() const {
    std::vector<std::string> lines;
    platform::files::read_lines(work / "service.log", lines);
    std::vector<std::vector<std::string>> out;
    for (std::size_t i = 1; i < lines.size(); ++i) out.push_back(tab_fields(lines[i]));
    return out;
  }

  // The fleet's AP1 written into `r`, which kept its identity `id`.
  static void expect_set_written(const radio &r, const std::vector<int> &id) {
    EXPECT_EQ(r.mem(10), 1) << "the set's value";
    EXPECT_EQ(r.mem(30), 7);
    EXPECT_EQ(r.mem(600) << 8 | r.mem(601), 4660);
    EXPECT_EQ(identity(r), id);
  }

  // A write of the fleet's AP1 stopped while the reply to parameter 30
  // stalled: 30 finished, nothing after it begun, the end logged. In the
  // test's process the command ends with 2 and leaves the signal it ends by;
  // a real one has ended by that signal.
  void expect_stopped_after_parameter_30(const quor_result &q, const radio &a) const {
    EXPECT_EQ(q.code, q.signal != 0 && q.code == -1 ? -1 : 2) << q.err;
    EXPECT_TRUE(has(q.err, said(txt_stopped))) << q.err;
    EXPECT_EQ(a.mem(30), 7) << "the parameter being written was finished";
    EXPECT_EQ(a.mem(31), 5) << "the next one was not started";
    EXPECT_FALSE(a.logged("# incomplete frame dropped"));
    const auto frames = a.frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().rfind("in  0a 30 7f", 0), 0u)
        << frames.back() << ": the last frame acknowledged the last reply";
    const auto log = log_records();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0][col_result], "stopped");
  }

  // Log columns.
  static constexpr int col_op = 1, col_set = 2, col_files = 3, col_written = 4, col_read = 5, col_result = 6,
                       col_diffs = 7, col_port = 8, col_identity = 9, col_identity_row = 10;

  // A language text as the program prints it (UTF-8).
  static std::string said(int n) { return console_text(text_of(n), true); }

  std::vector<std::unique_ptr<radio>> radios;
};

// The commands in the test's own process, the radios behind a switch on one
// virtual time: the protocol's pauses cost no wall time.
class batch_run : public fleet_base {
 protected:
  void start_radio(radio &r, std::vector<std::string> args) override {
    line.add(r.link(), r.dir, std::move(args));
  }

  quor_result quor(std::vector<std::string> args) override {
    quor_result r = run_batch(std::move(args));
    // The run has loaded texts of its own.
    load_shipped_language(0);
    return r;
  }

  // A stop, as a stop signal makes it, once `after_ms` of virtual time have
  // passed since the log of `r` first showed a line beginning with `start`.
  void stop_after(const radio &r, const std::string &start, std::int64_t after_ms) {
    line.watch([this, &r, start, after_ms, seen = std::int64_t(-1)]() mutable {
      if (seen < 0 && r.logged_start(start)) seen = line.now_ms();
      if (seen >= 0 && line.now_ms() >= seen + after_ms) platform::request_stop();
    });
  }

  radio_switch line;
};

// The real program in a child process, the radios radiosim on
// pseudo-terminals.
class fleet_run : public fleet_base {
 protected:
  void start_radio(radio &r, std::vector<std::string> args) override {
    r.sim = std::make_unique<sim_child>(r.dir, std::move(args));
    EXPECT_EQ(r.sim->link(), r.link());
  }

  // Starts a program with `args`, its standard output and error into files
  // of the working directory, or with the terminal `terminal` as its
  // standard error (and input and output, unless `err_only`). With
  // `own_group` it leads a process group of its own, as a shell's job does,
  // so that a signal can go to the group. The child's pid.
  pid_t spawn(std::vector<std::string> args, int terminal = -1, bool own_group = false, bool err_only = false) {
    ++runs;
    out_file = work / ("out." + std::to_string(runs));
    err_file = work / ("err." + std::to_string(runs));
    std::vector<char *> argv;
    for (auto &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (terminal >= 0 && err_only) {
      posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
      posix_spawn_file_actions_addopen(&fa, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      posix_spawn_file_actions_adddup2(&fa, terminal, 2);
    } else if (terminal >= 0) {
      for (int fd : {0, 1, 2}) posix_spawn_file_actions_adddup2(&fa, terminal, fd);
    } else {
      posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
      posix_spawn_file_actions_addopen(&fa, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      posix_spawn_file_actions_addopen(&fa, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    posix_spawnattr_t at;
    posix_spawnattr_init(&at);
    if (own_group) {
      posix_spawnattr_setpgroup(&at, 0);
      posix_spawnattr_setflags(&at, POSIX_SPAWN_SETPGROUP);
    }
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &fa, &at, argv.data(), environ);
    posix_spawnattr_destroy(&at);
    posix_spawn_file_actions_destroy(&fa);
    EXPECT_EQ(rc, 0) << args[0];
    return rc == 0 ? pid : -1;
  }

  // Waits for a child started with `spawn` and gathers what it said.
  quor_result wait_for(pid_t pid) {
    quor_result r;
    const int st = pid > 0 ? wait_child(pid) : -1;
    last_status = st;
    r.code = st >= 0 && WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.signal = st >= 0 && WIFSIGNALED(st) ? WTERMSIG(st) : 0;
    r.out = work.get(out_file.substr(work.path().size()));
    r.err = work.get(err_file.substr(work.path().size()));
    return r;
  }

  quor_result quor(std::vector<std::string> args) override {
    args.insert(args.begin(), quor_path());
    return wait_for(spawn(std::move(args)));
  }

  // The shipped master as the program's, and the built programs first on
  // PATH (with `more` after them), for examples run as written.
  void use_shipped_master(const std::string &more = "") {
    std::string master;
    ASSERT_TRUE(platform::files::read_file(std::string(QUOR_DATA_DIR) + "QUOR_PAR.AP0", master));
    script.home.put("QUOR_PAR.AP0", master);
    keep_env("PATH", std::string(QUOR_BIN_DIR) + ":" + (more.empty() ? "" : more + ":") + std::getenv("PATH"));
  }

  // The README's indented lines of the block that follows `after`.
  static std::vector<std::string> readme_block(const std::string &text, const std::string &after) {
    std::vector<std::string> out;
    const auto at = text.find(after);
    if (at == std::string::npos) return out;
    platform::files::line_reader r(std::string_view(text).substr(text.find("\n\n", at) + 2));
    for (std::string_view l; r.next(l);) {
      if (l.rfind("    ", 0) != 0) break;
      out.emplace_back(l.substr(4));
    }
    return out;
  }

  // `n` radios holding the demo radio's memory, behind the USB adapters
  // ttyUSB0 .. of the fake machine `tree`.
  void demo_radios_on_usb(fake_serial_tree &tree, int n) {
    for (int i = 0; i < n; ++i) {
      auto r = std::make_unique<radio>();
      std::filesystem::copy_file(std::string(QUOR_SOURCE_DIR) + "tools/demo.radio", r->dir / "state.txt");
      start_radio(*r, {"--state", r->dir / "state.txt"});
      const std::string usb = "pci0000:00/0000:00:14.0/usb1/1-" + std::to_string(i + 1);
      tree.add_usb({usb, "0403", "6001", "FTDI", "FT232R USB UART", "A10K000" + std::to_string(i)});
      const std::string name = "ttyUSB" + std::to_string(i);
      tree.add_tty(name, usb + "/1-" + std::to_string(i + 1) + ":1.0/" + name, "usb-serial", "ftdi_sio", false);
      std::filesystem::create_symlink(r->link(), tree.dev() + "/" + name);
      radios.push_back(std::move(r));
    }
  }

  int runs = 0;
  int last_status = 0;  // the wait status of the child wait_for waited for
  std::string out_file, err_file;
};
