// A connection to a PostgreSQL server through libpq, for the identity pool
// that several depot stations share: connecting with a connection string or
// URI, statements with their parameters sent apart from the text (never
// pasted into it), the rows of a result as text, and the server's reason
// when anything fails. A connection string that carries a password is
// refused: the password belongs in ~/.pgpass, PGPASSFILE or the service
// file, not on a command line where every user of the machine can read it.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::pg {

// Whether `text` names a PostgreSQL server rather than a file: a
// postgresql:// or postgres:// URI, or a key=value connection string whose
// first key is one libpq knows ("host=/run/pg dbname=depot").
bool is_uri(const std::string &text);

// Whether the connection string or URI `conninfo` holds a password
// (password=…, user:password@ or ?password=…), with `why` saying where a
// password belongs. Also true when it cannot be parsed, with `why` saying
// what is wrong.
bool has_password(const std::string &conninfo, std::string &why);

using value = std::optional<std::string>;  // nullopt is SQL NULL

struct result {
  bool ok = false;
  std::string error;     // the server's reason, one line
  std::string sqlstate;  // "23505" for a unique violation, "40001" …
  std::vector<std::vector<value>> rows;
  long affected = 0;  // rows changed by INSERT, UPDATE, DELETE
};

class connection {
 public:
  // Connects (at most `timeout_s` seconds to reach the server); null with
  // the server's reason in `why`. A password in `conninfo` is refused.
  static std::unique_ptr<connection> open(const std::string &conninfo, int timeout_s, std::string &why);
  ~connection();
  connection(const connection &) = delete;
  connection &operator=(const connection &) = delete;

  // Runs one statement with `params` as $1, $2, … .
  result exec(const std::string &sql, const std::vector<value> &params = {});
  // Runs statements without parameters, several at once (a schema).
  result exec_script(const std::string &sql);

 private:
  explicit connection(void *conn) : conn_(conn) {}
  void *conn_;
};

}  // namespace platform::pg
