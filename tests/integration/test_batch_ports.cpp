// --ports in the test's own process: the fake depot machine's ports as
// lines and as a JSON document, --probe finding the one radio among them
// (and leaving it as it found it), and the real machine's ports.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "radio/frame.h"
#include "tests/integration/fleet_run.h"
#include "tests/support/fake_serial_tree.h"

namespace {

using json = nlohmann::json;

// Puts a fake machine's device tree under the commands of batch_run. Radios and held ports are
// placed in that tree by device name, so a test calls radio_on and hold before the command that is
// to find them.
class ports_run : public batch_run {
 protected:
  // A radio with service ID `id` on the fake machine's device `name`.
  radio &radio_on(const std::string &name, int id) {
    auto r = std::make_unique<radio>();
    r->link_ = tree.dev() + "/" + name;
    char word[16];
    // The service ID goes into memory at 600 high byte first: 4660 is 0x1234 and gives "600=1234".
    std::snprintf(word, sizeof word, "600=%02x%02x", id >> 8, id & 0xFF);
    start_radio(*r, {"--state", r->dir / "state.txt", "--mem", word});
    // The radio lives on the heap and only its owner moves, so the returned reference stays good
    // when later radios make the container grow.
    radios.push_back(std::move(r));
    return *radios.back();
  }
  // Holds `name` as another program holding the port would.
  void hold(const std::string &name) {
    // A flock belongs to the open file description, so it also stands against another open made in
    // this same process, where the command runs. It lasts as long as the descriptor, which is why
    // held keeps it. A failed ASSERT here leaves only this helper, not the test that called it.
    held = ::open((tree.dev() + "/" + name).c_str(), O_RDWR);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  }
  void TearDown() override {
    // Closing the descriptor drops the lock; -1 means that the test held no port.
    if (held >= 0) ::close(held);
    batch_run::TearDown();
  }
  void SetUp() override {
    batch_run::SetUp();
    build_depot_tree(tree);
  }

  fake_serial_tree tree;
  int held = -1;
};

TEST_F(ports_run, TheMachinesPortsOneLineEach) {
  hold("ttyUSB2");
  const quor_result q = quor({"--ports"});
  EXPECT_EQ(q.code, 0) << q.err;
  const std::string d = tree.dev() + "/";
  // Eleven tab-separated fields a line, empty ones kept, so ttyS0 still has ten tabs. ttyUSB2
  // comes before ttyUSB10: the order is by number, not by character.
  EXPECT_EQ(q.out, d + "ttyS0\tserial\tfree\tyes\t\tserial\t\t\t\t\t\n" +
                       d + "ttyUSB0\tusb\tfree\tyes\t\tftdi_sio\t0403:6001\tFTDI\tFT232R USB UART\tA10K1234\t" + d +
                       "serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0\n" +
                       d + "ttyUSB2\tusb\tbusy\tyes\t\tpl2303\t067b:2303\t\tUSB-Serial Controller\t\t\n" +
                       d + "ttyUSB10\tusb\tfree\tyes\t\tpl2303\t067b:2303\t\tUSB-Serial Controller\t\t\n" +
                       d + "ttyACM0\tacm\tunknown\tno\t\tcdc_acm\t2341:0043\tArduino\tUno\t7573\t\n");
  EXPECT_EQ(q.err, "");
  EXPECT_TRUE(log_records().empty()) << "no radio was asked";
}

TEST_F(ports_run, TheMachinesPortsAsAJsonDocument) {
  const quor_result q = quor({"--ports", "--json"});
  ASSERT_EQ(q.code, 0) << q.err;
  const json doc = json::parse(q.out);
  EXPECT_EQ(doc["command"], "ports");
  EXPECT_EQ(doc["probed"], false);
  ASSERT_EQ(doc["ports"].size(), 5u);
  const json &usb = doc["ports"][1];
  EXPECT_EQ(usb["device"], tree.dev() + "/ttyUSB0");
  EXPECT_EQ(usb["name"], "ttyUSB0");
  EXPECT_EQ(usb["kind"], "usb");
  EXPECT_EQ(usb["stable_names"],
            json::array({tree.dev() + "/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0"}));
  EXPECT_EQ(usb["driver"], "ftdi_sio");
  // The one field 0403:6001 of the plain line is two members here, both strings, which keeps the
  // leading zero.
  EXPECT_EQ(usb["vendor_id"], "0403");
  EXPECT_EQ(usb["product_id"], "6001");
  EXPECT_EQ(usb["manufacturer"], "FTDI");
  EXPECT_EQ(usb["product"], "FT232R USB UART");
  EXPECT_EQ(usb["serial"], "A10K1234");
  EXPECT_EQ(usb["state"], "free");
  EXPECT_EQ(usb["may_open"], true);
  EXPECT_TRUE(usb["group"].is_null());
  EXPECT_FALSE(usb.contains("radio")) << "nothing probed";
  EXPECT_TRUE(doc["ports"][0]["vendor_id"].is_null()) << "what sysfs does not say is null";
  EXPECT_EQ(doc["ports"][4]["state"], "unknown");
}

TEST_F(ports_run, ProbeFindsTheRadioOnTheFreePorts) {
  radio &r = radio_on("ttyUSB10", 4660);
  hold("ttyUSB2");
  quor_result q = quor({"--ports", "--probe"});
  EXPECT_EQ(q.code, 0) << q.err;
  const std::vector<std::string> lines = lines_of(q.out);
  ASSERT_EQ(lines.size(), 5u) << q.out;
  // In the order of the lines: ttyS0 and ttyUSB0 are asked and silent, ttyUSB2 is held, ttyUSB10
  // has the radio, ttyACM0 may not be opened. "none" is thus a port asked in vain, "-" one not
  // asked.
  const char *radio_column[] = {"none", "none", "-", "4660", "-"};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto f = tab_fields(lines[i]);
    ASSERT_EQ(f.size(), 12u) << lines[i];
    EXPECT_EQ(f[11], radio_column[i]) << lines[i] << ": busy and missing ports are not asked";
  }
  EXPECT_TRUE(has(q.err, said(txt_probing) + " " + tree.dev() + "/ttyUSB10")) << q.err;
  EXPECT_FALSE(has(q.err, tree.dev() + "/ttyUSB2")) << q.err;
  // The radio was asked as --service-id asks it, and left out of access.
  const auto requests = r.requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.front(), "access start");
  EXPECT_EQ(requests.back(), "access end");
  for (const auto &q : requests) EXPECT_NE(q.rfind("write", 0), 0u) << q << ": nothing is written";
  // One log line for every port asked.
  const auto log = log_records();
  // ttyS0, ttyUSB0 and ttyUSB10, in that order, so the radio's record is the last. A silent port
  // is logged as no-answer, yet the command still ends with 0.
  ASSERT_EQ(log.size(), 3u);
  for (const auto &l : log) EXPECT_EQ(l[col_op], "service-id");
  EXPECT_EQ(log[2][col_read], "4660");
  EXPECT_EQ(log[2][col_result], "done");
  EXPECT_EQ(log[0][col_result], "no-answer");

  // The port is still held from above, so ports[2] stays unasked. The document tells by "asked"
  // what the lines tell by "none" and "-"; service_id is null in both cases.
  q = quor({"--ports", "--probe", "--json"});
  ASSERT_EQ(q.code, 0) << q.err;
  const json doc = json::parse(q.out);
  EXPECT_EQ(doc["probed"], true);
  EXPECT_EQ(doc["ports"][3]["radio"], (json{{"asked", true}, {"answered", true}, {"service_id", 4660}}));
  EXPECT_EQ(doc["ports"][1]["radio"], (json{{"asked", true}, {"answered", false}, {"service_id", nullptr}}));
  EXPECT_EQ(doc["ports"][2]["radio"], (json{{"asked", false}, {"answered", false}, {"service_id", nullptr}}));
}

// A probe waits a short time for each radio, and gives the program's reply
// time-out back as it found it.
TEST_F(ports_run, AProbeGivesBackTheReplyTimeOutItFound) {
  radio_on("ttyUSB10", 4660);
  // The command runs in this process and shares the_rlink with the test, so the 7 set here can be
  // read back after it.
  const quor_result q = run_batch({"--ports", "--probe"}, [] { the_rlink.set_reply_timeout(7); });
  load_shipped_language(0);
  EXPECT_EQ(q.code, 0) << q.err;
  EXPECT_TRUE(has(q.out, "\t4660\n")) << q.out;
  EXPECT_EQ(the_rlink.reply_timeout(), 7);
}

TEST_F(ports_run, NoPortsAtAll) {
  // No line uses this tree by name: while it exists, the commands see it in place of the one SetUp
  // filled.
  fake_serial_tree empty;
  quor_result q = quor({"--ports", "--probe"});
  EXPECT_EQ(q.code, 0);
  EXPECT_EQ(q.out, "");
  EXPECT_TRUE(has(q.err, said(txt_no_ports))) << q.err;
  q = quor({"--ports", "--json"});
  EXPECT_EQ(json::parse(q.out)["ports"], json::array());
}

// Built on batch_run, not ports_run, so no fake tree is set up. Without --probe the devices found
// are listed but not asked.
TEST_F(batch_run, PortsOfThisMachine) {
  // Whatever this machine has, none at all included.
  env_guard real;
  real.set("QUOR_TEST_SYSFS", nullptr);
  real.set("QUOR_TEST_DEV", nullptr);
  quor_result q = quor({"--ports"});
  EXPECT_EQ(q.code, 0) << q.err;
  const std::vector<std::string> lines = lines_of(q.out);
  for (const std::string &l : lines) {
    const auto f = tab_fields(l);
    // One field fewer than with --probe, which adds the radio's column.
    ASSERT_EQ(f.size(), 11u) << l;
    EXPECT_EQ(f[0].rfind("/dev/tty", 0), 0u) << l;
    EXPECT_TRUE(f[1] == "serial" || f[1] == "usb" || f[1] == "acm") << l;
    EXPECT_TRUE(f[2] == "free" || f[2] == "busy" || f[2] == "unknown") << l;
    EXPECT_TRUE(f[3] == "yes" || f[3] == "no") << l;
  }
  if (lines.empty()) {
    EXPECT_TRUE(has(q.err, said(txt_no_ports))) << q.err;
  }
  q = quor({"--ports", "--json"});
  ASSERT_EQ(q.code, 0);
  // Only the number of ports is held against the first listing; a port's state may change between
  // the two runs.
  EXPECT_EQ(json::parse(q.out)["ports"].size(), lines.size());
}

}  // namespace
