// The identity pool that several depot stations share: the identity table
// and its ledger kept in a PostgreSQL database instead of a file beside the
// table. The rules that give a radio its row are the ledger's own
// (identity_ledger::decide); the database makes a claim whole (one
// transaction records it), hands each free row to one taker only (SELECT …
// FOR UPDATE SKIP LOCKED) and refuses in itself what would give one identity
// to two radios: a value of an identity parameter stands in one row only
// (a unique index), and a row has one holder (its state is one column).
// Every line names the station that wrote it.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/identity_ledger.h"
#include "commands/service_log.h"
#include "commands/identity_table.h"

namespace platform::pg {
class connection;
}

namespace identity_pool {

// The version of the schema this program makes and reads.
constexpr int schema_version = 1;

// A connection to the pool at `conninfo` (a URI or a key=value string, no
// password in it), its schema made when the database has none. Null with
// the server's reason.
std::shared_ptr<platform::pg::connection> open(const std::string &conninfo, std::string &why);

// The table as the pool keeps it: its parameter numbers and rows (cells
// in code page 437, as a CSV table's), `path` the pool's name for messages.
// False with the problem when the pool holds no table yet.
bool read_table(platform::pg::connection &c, const std::string &name, identity_table &t, table_problem &p,
                std::string &why);

// Loads the rows of a checked CSV table into the pool, after the rows it
// has (their numbers go on from its last one; none is renumbered). A table
// whose columns differ from the pool's, or a row whose identity values a
// row of the pool holds already, is refused and nothing is loaded. `added`
// gets the numbers the new rows took.
bool load(platform::pg::connection &c, const identity_table &t, const std::vector<int> &identity, int &added_first,
          int &added_last, table_problem &p, std::string &why);

// The ledger kept in the pool, its lines signed with `station`.
std::unique_ptr<identity_ledger::store> store(std::shared_ptr<platform::pg::connection> c, std::string station);

// The ledger's lines as the file would hold them (`text`), and the same
// each with its station, under a header (`history`).
bool ledger_lines(platform::pg::connection &c, std::string &text, std::string &history, std::string &why);

// A service-log line of `station`, and the last `n` lines of all stations
// (oldest first), each with its station. A line that waited comes with
// its name (`origin`, so that it is added once) and its time (seconds
// since 1970).
bool log_line(platform::pg::connection &c, const std::string &station, const std::string &line, std::string &why,
              const std::optional<std::string> &origin, const std::optional<std::string> &epoch);
bool log_tail(platform::pg::connection &c, std::size_t n, std::vector<std::pair<std::string, std::string>> &out,
              std::string &why);

// What the pool did not get because it could not be reached: kept in a
// file beside the service log (pool-pending, only ever appended to) until
// `quor --ledger POOL --sync` sends it.
namespace pending {

// The file beside the service log `log`; empty when the log has no place.
std::string path(const service_log::place &log);
bool keep_entry(const service_log::place &log, const std::string &pool, const std::string &station,
                const identity_ledger::entry &e, std::string &why);
bool keep_log(const service_log::place &log, const std::string &pool, const std::string &station,
              const std::string &line, std::string &why);
// Sends what waits for `pool`: `sent` lines sent, `left` still waiting
// (for other pools, or after a failure, which returns false).
bool sync(const service_log::place &log, platform::pg::connection &c, const std::string &pool, int &sent, int &left,
          std::string &why);

}  // namespace pending

}  // namespace identity_pool
