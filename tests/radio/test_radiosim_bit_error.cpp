// radiosim's bit error on the line (--flip): one bit of one memory byte is
// spoiled once, in the write that carries it (the radio keeps the spoiled
// byte) or in the reply of the read that carries it (the radio's memory
// stays right), with the checksum of the true frame, as a line error leaves
// it; nothing else changes.
#include "radio/frame.h"
#include "radio/qv_rlink.h"
#include "radiosim/sim_frame.h"
#include "tests/support/link_fixture.h"

namespace {

using bytes = std::vector<std::uint8_t>;

class radiosim_bit_error : public link_fixture {
 protected:
  // The bytes of the radio's last reply in the log (its acknowledgements
  // are passed over).
  bytes last_reply() const {
    const auto frames = sim->frames();
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
      bytes b;
      if (it->rfind("out ", 0) == 0 && sim_parse_hex(it->substr(4), b) && b.size() > 5) return b;
    }
    return {};
  }
  bool logged(const std::string &remark) const {
    for (const auto &l : sim->log_lines())
      if (l == remark) return true;
    return false;
  }
};

TEST_F(radiosim_bit_error, a_write_stores_the_spoiled_byte_once) {
  start({"--flip", "0x4001"});
  const std::uint8_t mem[3] = {0x10, 0x20, 0x30};
  ASSERT_EQ(the_rlink.write_mem(0x4000, mem, 3), rl_done);
  ASSERT_EQ(the_rlink.write_mem(0x5000, mem, 3), rl_done);
  std::uint8_t back[3] = {0, 0, 0};
  ASSERT_EQ(the_rlink.read_mem(0x4000, back, 3), rl_done);
  EXPECT_EQ(bytes(back, back + 3), (bytes{0x10, 0x21, 0x30})) << "the low bit of 0x4001";
  ASSERT_EQ(the_rlink.write_mem(0x4000, mem, 3), rl_done);
  ASSERT_EQ(the_rlink.read_mem(0x4000, back, 3), rl_done);
  EXPECT_EQ(bytes(back, back + 3), bytes(mem, mem + 3)) << "the fault comes once";
  EXPECT_TRUE(logged("# fault: bit error in the request"));
}

TEST_F(radiosim_bit_error, a_read_reply_carries_it_with_the_true_checksum) {
  start({"--mem", "0x300=0a0b0c", "--flip", "0x302"});
  std::uint8_t back[3] = {0, 0, 0};
  ASSERT_EQ(the_rlink.read_mem(0x300, back, 3), rl_done);
  EXPECT_EQ(bytes(back, back + 3), (bytes{0x0A, 0x0B, 0x0D}));
  EXPECT_TRUE(logged("# fault: bit error in the reply"));
  const bytes reply = last_reply();
  ASSERT_GT(reply.size(), 2u);
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i + 1 < reply.size(); ++i) sum ^= reply[i];
  EXPECT_EQ(sum ^ 0x01, reply.back()) << "the checksum is that of the byte before the error";
  // The radio's memory was never spoiled.
  ASSERT_EQ(the_rlink.read_mem(0x300, back, 3), rl_done);
  EXPECT_EQ(bytes(back, back + 3), (bytes{0x0A, 0x0B, 0x0C}));
}

TEST_F(radiosim_bit_error, commands_that_miss_the_byte_leave_the_fault_waiting) {
  start({"--mem", "0x300=0a0b0c", "--flip", "0x303"});
  std::uint8_t back[3] = {0, 0, 0};
  ASSERT_EQ(the_rlink.read_mem(0x300, back, 3), rl_done);  // 0x300..0x302
  EXPECT_EQ(bytes(back, back + 3), (bytes{0x0A, 0x0B, 0x0C}));
  std::uint16_t w = 0;
  ASSERT_EQ(the_rlink.read_word(w), rl_done);
  std::uint8_t one = 0;
  ASSERT_EQ(the_rlink.read_mem(0x303, &one, 1), rl_done);
  EXPECT_EQ(one, 0xFE);
}

}  // namespace
