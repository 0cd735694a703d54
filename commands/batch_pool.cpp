// The commands of the identity pool that several stations share:
// --identities-load TABLE --into POOL puts a CSV table's rows into it,
// --ledger POOL --sync sends what it did not get while it could not be
// reached, --log POOL N shows the transfers of every station; and the
// write's own use of it: its connection, the station's name, and the
// lines it keeps when the pool cannot take them.
#include <string>
#include <vector>

#include "params/par_db.h"
#include "platform/host.h"
#include "platform/pg_client.h"
#include "commands/batch_job.h"
#include "commands/identity_pool.h"
#include "commands/service_log.h"
#include "texts/text_numbers.h"

std::string batch_job::station() const { return a_.station.empty() ? platform::host_name() : a_.station; }

int batch_job::open_pool(const std::string &pool) {
  std::string why;
  // A password on the command line is one every user of the machine can
  // read: a mistake of usage, refused before anything is tried.
  if (platform::pg::has_password(pool, why)) {
    say(txt_pool_unreachable, why);
    return out_failed;
  }
  pool_ = identity_pool::open(pool, why);
  if (pool_) return out_done;
  say(txt_pool_unreachable, why);
  return out_no_answer;
}

// What the pool did not take, kept in the pool-pending file (`kept`, or
// not, with the reason `lost`), said with the server's reason `why`.
void batch_job::pool_missed(const std::string &why, bool kept, const std::string &lost) {
  say(txt_pool_unreachable, why);
  if (kept)
    say(txt_pool_not_recorded, identity_pool::pending::path());
  else
    say(txt_ledger_unwritable, lost);
}

int batch_job::load_pool() {
  table_problem p;
  std::vector<int> files;
  for (int f = 1; f < par_db::file_count; ++f) files.push_back(f);
  if (!read_identity_table(a_.set, table_, p) || !check_identity_table(table_, {}, files, a_.identity, p)) {
    say(p.text, p.detail);
    return out_failed;
  }
  if (int r = open_pool(a_.into); r != out_done) return r;
  int first = 0, last = 0;
  std::string why;
  if (!identity_pool::load(*pool_, table_, a_.identity, first, last, p, why)) {
    if (!why.empty()) {
      say(txt_pool_unreachable, why);
      return out_no_answer;
    }
    say(p.text, p.detail);
    return out_failed;
  }
  say(txt_pool_loaded, last >= first ? std::to_string(first) + "-" + std::to_string(last) : "0");
  if (a_.json) {
    json_out::json doc = json_out::document("identities-load");
    doc["table"] = a_.set;
    doc["first_row"] = last >= first ? json_out::json(first) : json_out::json(nullptr);
    doc["last_row"] = last >= first ? json_out::json(last) : json_out::json(nullptr);
    doc["rows"] = last >= first ? last - first + 1 : 0;
    result(json_out::text(doc));
  }
  return out_done;
}

int batch_job::sync_pool() {
  if (int r = open_pool(a_.set); r != out_done) return r;
  int sent = 0, left = 0;
  std::string why;
  const bool ok = identity_pool::pending::sync(*pool_, a_.set, sent, left, why);
  say(txt_pool_synced, std::to_string(sent));
  if (left > 0) say(txt_pool_waiting, std::to_string(left) + " " + identity_pool::pending::path());
  if (!ok) {
    say(txt_pool_unreachable, why);
    return out_no_answer;
  }
  return out_done;
}

int batch_job::show_pool_log() {
  if (int r = open_pool(a_.log_pool); r != out_done) return r;
  std::vector<std::pair<std::string, std::string>> lines;
  std::string why;
  if (!identity_pool::log_tail(*pool_, a_.log_lines, lines, why)) {
    say(txt_pool_unreachable, why);
    return out_no_answer;
  }
  const std::string header = std::string("station\t") + service_log::header;
  if (a_.json) {
    std::vector<std::string> records;
    for (const auto &[station, line] : lines) records.push_back(station + "\t" + line);
    json_out::json doc = json_out::document("log");
    doc["path"] = a_.log_pool;
    doc["lines"] = json_out::records(header, records);
    result(json_out::text(doc));
    return out_done;
  }
  if (lines.empty()) return out_done;
  result(header);
  for (const auto &[station, line] : lines) result(printable(station) + "\t" + line);
  return out_done;
}
