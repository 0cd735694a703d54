// The whole radio through the simulated radio: a random valid set written in all
// eleven files touches nothing outside each file's own places, a comparison
// straight after finds only what the radio cannot carry, and a read into a
// fresh database brings every value back, parameter by parameter, or what
// the radio's byte layout makes of it. A write of the radio settings leaves
// the alignment as it was.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/poll_listener.h"
#include "radio/frame.h"
#include "tests/integration/whole_radio.h"

namespace {

using namespace whole_radio;

// File j of a radio that holds `state`, the written set: a comparison
// straight after the write asks about exactly the parameters the radio
// cannot carry as written; a read into a database fresh from the master
// then brings each parameter back as written, or as the radio's byte
// layout gives it back.
void check_file(par_db &written, int j, const std::string &state, const radio_code &code) {
  SCOPED_TRACE("file " + std::to_string(j));
  radio r(state);
  tran_eng eng;
  eng.set_port(0);

  std::set<int> cannot_carry;
  static std::set<int> *asked;
  std::set<int> asked_here;
  asked = &asked_here;
  test_listener.question = [](const parameter &p, const parameter *) {
    asked->insert(p.num());
    return true;
  };
  for (parameter *w : params_of(written, j))
    if (parameters_differ(*w, *expected_back(*w, *w, code))) cannot_carry.insert(w->num());
  eng.set_db(&written);
  int difference = -1, go_on = 1;
  const int compared = eng.compare_radio(test_listener, j, difference, go_on);
  test_listener.question = nullptr;
  ASSERT_EQ(compared, 0) << "comparison";
  EXPECT_EQ(difference, cannot_carry.empty() ? 0 : 1);
  EXPECT_EQ(asked_here, cannot_carry) << "the parameters the comparison asked about";

  temp_dir home;
  par_db fresh;
  open_master(fresh, home);
  const std::vector<parameter *> w = params_of(written, j), f = params_of(fresh, j);
  ASSERT_EQ(w.size(), f.size());
  std::vector<std::unique_ptr<parameter>> want;
  for (std::size_t k = 0; k < w.size(); ++k) want.push_back(expected_back(*w[k], *f[k], code));
  eng.set_db(&fresh);
  int refusal = 0;
  ASSERT_EQ(eng.read_radio(test_listener, j, false, refusal, go_on), 0) << "read";
  EXPECT_EQ(refusal, 0);
  for (std::size_t k = 0; k < f.size(); ++k)
    EXPECT_EQ(short_line(*f[k]), short_line(*want[k]))
        << "parameter " << f[k]->num() << " written as " << short_line(*w[k]);
}

struct seed_case {
  unsigned seed;
  bool carriable;  // only values the radio carries back unchanged
  bool backwards;  // files written from 11 down to 1
};

void PrintTo(const seed_case &c, std::ostream *os) { *os << "seed " << c.seed; }

class round_trip : public ::testing::TestWithParam<seed_case> {};

TEST_P(round_trip, every_file_of_a_random_set_comes_back) {
  const seed_case &c = GetParam();
  the_rlink.set_reply_timeout(3);
  temp_dir home;
  par_db &written = program_db(home);
  set_maker make(c.seed, c.carriable);
  make.fill(written);
  const radio_code code = make.code();
  for (parameter *p : params_of(written))
    if (!set_maker::optional(p->t())) {
      ASSERT_EQ(p->e(), p->ref_e()) << "the set keeps the master's flags of parameter " << p->num();
    }

  std::string state;
  {
    radio r(blank_radio(code));
    tran_eng eng;
    eng.set_port(0);
    for (int k = 1; k <= 11; ++k) {
      write_file(eng, written, r, c.backwards ? 12 - k : k);
      if (::testing::Test::HasFatalFailure()) return;
    }
    state = r.text();
  }
  // Each file is checked on a radio of its own that holds the whole set.
  for (int j = 1; j <= 11; ++j) check_file(written, j, state, code);
}

const seed_case seeds[] = {
    {1, true, false}, {2, false, false}, {3, true, true}, {4, false, true}, {5, false, false},
};

INSTANTIATE_TEST_SUITE_P(radiosim, round_trip, ::testing::ValuesIn(seeds),
                         [](const ::testing::TestParamInfo<seed_case> &info) {
                           return "seed" + std::to_string(info.param.seed) +
                                  (info.param.carriable ? "_carriable" : "_full_range") +
                                  (info.param.backwards ? "_backwards" : "");
                         });

// The alignment question guards file 2 alone: writing the radio settings
// leaves every alignment value in the radio as it was.
TEST(whole_radio, writing_the_radio_settings_leaves_the_alignment) {
  temp_dir home_a, home_b;
  par_db aligned;
  open_master(aligned, home_a);
  par_db &settings = program_db(home_b);
  set_maker(11, false).fill(aligned);
  set_maker(12, false).fill(settings);
  const radio_code code{1, 5, 12345};
  radio r(blank_radio(code));
  tran_eng eng;
  eng.set_port(0);
  write_file(eng, aligned, r, 2);
  const sim_state with_alignment = r.state();
  write_file(eng, settings, r, 1);
  const sim_state after = r.state();
  for (parameter *p : params_of(aligned, 2))
    EXPECT_EQ(after.mem(0, p->num()), with_alignment.mem(0, p->num())) << "trim " << p->num();

  temp_dir home;
  par_db fresh;
  open_master(fresh, home);
  eng.set_db(&fresh);
  int refusal = 0, go_on = 1;
  ASSERT_EQ(eng.read_radio(test_listener, 2, false, refusal, go_on), 0);
  const std::vector<parameter *> want = params_of(aligned, 2), got = params_of(fresh, 2);
  ASSERT_EQ(want.size(), got.size());
  ASSERT_FALSE(got.empty());
  for (std::size_t k = 0; k < got.size(); ++k)
    EXPECT_EQ(short_line(*got[k]), short_line(*want[k])) << "trim " << got[k]->num();
}

}  // namespace
