// The identity table of --write and --compare: read and checked against
// the master and its ledger before any radio is touched, the row claimed
// for the radio (or, for a comparison, found) and its values put in place
// of the set's, and the row settled in the ledger when the write ends. The
// table may be a file with its ledger beside it or a pool several stations
// share (identity_pool.h).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "commands/command_context.h"
#include "commands/identity_ledger.h"
#include "commands/identity_table.h"

namespace platform::pg {
class connection;
}

class identity_claim {
 public:
  explicit identity_claim(command_context &c) : c_(c) {}
  // The listener's copy to the pool goes with the pool.
  ~identity_claim() { c_.listener.copy_records({}); }
  identity_claim(const identity_claim &) = delete;
  identity_claim &operator=(const identity_claim &) = delete;

  // The table of --identities read and checked against the master and
  // then against its ledger, for the `files` to be sent; with `pick`, the
  // row a dry run names (the one asked for, or the next free one).
  int check(const std::vector<int> &files, bool pick);
  // The row for the radio whose identity was just read, claimed under the
  // ledger's lock; its values go in place of the set's.
  int claim(const std::vector<int> &files, const identity_ledger::number_values &radio);
  // --compare: the radio's own row, found by its identity (the ledger only
  // read); its values go in place of the set's.
  int own_row(const std::vector<int> &files, const identity_ledger::number_values &radio);
  // The ledger's last line for the row claimed: the outcome, and the
  // identity the radio holds after it; `tried` parameters were begun.
  int settle(int outcome, const std::vector<int> &files, int tried);
  // The rows the next `radios` radios would take, the row picked first.
  std::vector<const identity_table::row *> next_rows(std::size_t radios);

  const identity_table &table() const { return table_; }
  const identity_table::row *row() const { return row_; }

  // The pool of `uri` opened (its password refused on the command line).
  int open_pool(const std::string &uri);
  const std::shared_ptr<platform::pg::connection> &pool() const { return pool_; }
  // The name a station signs the pool's lines with.
  std::string station() const;
  // What the pool did not take, kept in the pool-pending file (`kept`, or
  // not, with the reason `lost`), said with the server's reason `why`.
  void pool_missed(const std::string &why, bool kept, const std::string &lost);

 private:
  std::vector<identity_ledger::table_row> ledger_rows() const;
  bool ledger_view(identity_ledger::view &v);
  std::string port_name() const;
  void take_row(int number, const std::vector<int> &files, int said);

  command_context &c_;
  identity_table table_;
  const identity_table::row *row_ = nullptr;
  std::unique_ptr<identity_ledger::store> ledger_;
  identity_ledger::decision claim_;
  std::shared_ptr<platform::pg::connection> pool_;  // null for a file table
};
