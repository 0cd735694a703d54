// libpq behind the pool's small interface: see pg_client.h.
#include "platform/pg_client.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <cstring>

namespace platform::pg {

namespace {

PGconn *as_conn(void *c) { return static_cast<PGconn *>(c); }

// The first line of a libpq message, without its "ERROR:  " prefix.
std::string one_line(const char *msg) {
  std::string s = msg ? msg : "";
  for (const char *prefix : {"ERROR:  ", "FATAL:  "})
    if (s.rfind(prefix, 0) == 0) s.erase(0, std::strlen(prefix));
  const auto nl = s.find('\n');
  if (nl != std::string::npos) s.erase(nl);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
  return s.empty() ? "the server gave no reason" : s;
}

result taken(PGconn *conn, PGresult *res) {
  result r;
  const ExecStatusType st = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
  r.ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
  if (!r.ok) {
    r.error = one_line(res ? PQresultErrorMessage(res) : PQerrorMessage(conn));
    const char *state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    r.sqlstate = state ? state : "";
  } else {
    const int rows = PQntuples(res), cols = PQnfields(res);
    r.rows.reserve(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) {
      std::vector<value> row;
      row.reserve(static_cast<std::size_t>(cols));
      for (int j = 0; j < cols; ++j)
        row.push_back(PQgetisnull(res, i, j) ? value() : value(PQgetvalue(res, i, j)));
      r.rows.push_back(std::move(row));
    }
    const char *n = PQcmdTuples(res);
    r.affected = n && *n ? std::atol(n) : 0;
  }
  PQclear(res);
  return r;
}

}  // namespace

bool is_uri(const std::string &text) {
  if (text.rfind("postgresql://", 0) == 0 || text.rfind("postgres://", 0) == 0) return true;
  // A key=value connection string: its first word names a libpq setting.
  const auto eq = text.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  const std::string key = text.substr(0, eq);
  if (key.find_first_not_of("abcdefghijklmnopqrstuvwxyz_") != std::string::npos) return false;
  PQconninfoOption *defaults = PQconndefaults();
  bool known = false;
  for (PQconninfoOption *o = defaults; o && o->keyword; ++o)
    if (key == o->keyword) known = true;
  PQconninfoFree(defaults);
  return known;
}

bool has_password(const std::string &conninfo, std::string &why) {
  char *err = nullptr;
  PQconninfoOption *opts = PQconninfoParse(conninfo.c_str(), &err);
  if (!opts) {
    why = one_line(err);
    PQfreemem(err);
    return true;
  }
  bool found = false;
  for (PQconninfoOption *o = opts; o->keyword; ++o)
    if (std::strcmp(o->keyword, "password") == 0 && o->val && *o->val) found = true;
  PQconninfoFree(opts);
  if (found) why = "the connection string holds a password; put it in ~/.pgpass or PGPASSFILE";
  return found;
}

std::unique_ptr<connection> connection::open(const std::string &conninfo, int timeout_s, std::string &why) {
  if (has_password(conninfo, why)) return nullptr;
  // What quor sets first, then the caller's string (expanded as a
  // connection string or URI), whose own settings win.
  const std::string timeout = std::to_string(timeout_s > 0 ? timeout_s : 10);
  const char *keys[] = {"connect_timeout", "application_name", "dbname", nullptr};
  const char *values[] = {timeout.c_str(), "quor", conninfo.c_str(), nullptr};
  PGconn *c = PQconnectdbParams(keys, values, 1);
  if (!c) {
    why = "out of memory";
    return nullptr;
  }
  if (PQstatus(c) != CONNECTION_OK) {
    why = one_line(PQerrorMessage(c));
    PQfinish(c);
    return nullptr;
  }
  // Notices (a table that already exists) are not the user's business.
  PQsetNoticeProcessor(c, [](void *, const char *) {}, nullptr);
  return std::unique_ptr<connection>(new connection(c));
}

connection::~connection() { PQfinish(as_conn(conn_)); }

result connection::exec(const std::string &sql, const std::vector<value> &params) {
  std::vector<const char *> p;
  p.reserve(params.size());
  for (const auto &v : params) p.push_back(v ? v->c_str() : nullptr);
  PGresult *res = PQexecParams(as_conn(conn_), sql.c_str(), static_cast<int>(p.size()), nullptr, p.data(),
                               nullptr, nullptr, 0);
  return taken(as_conn(conn_), res);
}

result connection::exec_script(const std::string &sql) { return taken(as_conn(conn_), PQexec(as_conn(conn_), sql.c_str())); }

}  // namespace platform::pg
