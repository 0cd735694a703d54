// Fuzz target: a whole parameter file read by the database. The first byte
// chooses the file: 0 the master file itself, 1..11 a set file loaded over
// the sample master file. Besides not crashing, what the database makes of
// the file is saved, read back into a fresh database and saved again, and
// the two saved files are the same: nothing read is lost or changed by a
// save.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "params/par_db.h"
#include "platform/files.h"

namespace {

temp_dir &scratch() {
  temp_dir &dir = scratch_dir();
  static bool ready = false;
  if (!ready) {
    std::string sample;
    check(platform::files::read_file(std::string(QUOR_DATA_DIR) + "QUOR_PAR.AP0", sample));
    dir.put("SAMPLE.AP0", sample);
    ready = true;
  }
  return dir;
}

// A database over master base `master`, with set file `j` of base `set`
// loaded when j is 1..11.
void open_db(par_db &db, const temp_dir &dir, const std::string &master, const std::string &set, int j) {
  db.set_master_base(dir / master);
  db.set_set_base(dir / set);
  check(db.load(0) == 0);
  if (j > 0) check(db.load(j) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 1) return 0;
  const int j = data[0] % par_db::file_count;
  const temp_dir &dir = scratch();
  const std::string contents(reinterpret_cast<const char *>(data + 1), size - 1);
  if (j == 0) {
    dir.put("FUZZ.AP0", contents);
  } else {
    dir.put(std::string("FUZZ.") + par_db::extension(j), contents);
  }

  const std::string master = j == 0 ? "FUZZ" : "SAMPLE";
  {
    par_db db;
    open_db(db, dir, master, "FUZZ", j);
    if (j == 0) db.set_master_base(dir / "ONCE");
    db.set_set_base(dir / "ONCE");
    check(db.save(j, false) == 0);
  }
  {
    par_db db;
    open_db(db, dir, j == 0 ? "ONCE" : master, "ONCE", j);
    if (j == 0) db.set_master_base(dir / "TWICE");
    db.set_set_base(dir / "TWICE");
    check(db.save(j, false) == 0);
  }
  const std::string ext = par_db::extension(j);
  check(dir.get("ONCE." + ext) == dir.get("TWICE." + ext));
  return 0;
}
