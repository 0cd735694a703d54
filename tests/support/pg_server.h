// Test scaffolding: a PostgreSQL server of the test's own, as a user would
// run one: a cluster made by initdb in a temporary folder, owned by an
// unprivileged user (initdb refuses root, so a test run as root hands the
// folder to nobody), listening on a Unix socket in that folder only, with
// password authentication whose password lies in a PGPASSFILE of the
// test's. pg_ctl -w waits until the server takes connections, so nothing
// here sleeps.
#pragma once
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/pg_client.h"
#include "tests/support/env_guard.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_child.h"

class pg_server {
 public:
  static constexpr const char *user = "quor_depot";
  static constexpr const char *database = "depot";
  static constexpr const char *password = "s3cret-Pool-word";

  pg_server() {
    bindir_ = find_bindir();
    if (bindir_.empty()) {
      why_ = "no PostgreSQL server programs (initdb) found";
      return;
    }
    dir_.put("pw", std::string(password) + "\n");
    hand_over(dir_.path());
    hand_over(dir_ / "pw");
    if (run({bindir_ + "/initdb", "-D", data(), "-U", user, "--pwfile", dir_ / "pw", "-A", "scram-sha-256",
             "-E", "UTF8", "--no-instructions"},
            dir_ / "initdb.log") != 0) {
      why_ = "initdb failed: " + dir_.get("initdb.log");
      return;
    }
    std::filesystem::remove(dir_ / "pw");
    // The password file of the test's user (libpq wants it private).
    dir_.put("pgpass", socket_dir() + ":5432:*:" + user + ":" + password + "\n");
    chmod((dir_ / "pgpass").c_str(), 0600);
    if (!start()) return;
    std::string why;
    auto c = platform::pg::connection::open(conninfo("postgres"), 10, why);
    if (!c || !c->exec(std::string("CREATE DATABASE ") + database).ok) {
      why_ = "cannot make the database: " + why;
      return;
    }
    ok_ = true;
  }
  ~pg_server() {
    if (running_) run({bindir_ + "/pg_ctl", "-D", data(), "-m", "immediate", "-w", "stop"}, dir_ / "stop.log");
  }
  pg_server(const pg_server &) = delete;
  pg_server &operator=(const pg_server &) = delete;

  bool ok() const { return ok_; }
  const std::string &why() const { return why_; }

  // The folder of the server's socket.
  std::string socket_dir() const {
    std::string d = dir_.path();
    d.pop_back();
    return d;
  }
  // The password file to hand the program as PGPASSFILE.
  std::string passfile() const { return dir_ / "pgpass"; }
  // A URI of the pool's database (no password in it).
  std::string uri() const { return std::string("postgresql:///") + database + "?host=" + socket_dir() + "&user=" + user; }
  std::string conninfo(const std::string &db = database) const {
    return "host=" + socket_dir() + " dbname=" + db + " user=" + user;
  }

  bool start() {
    if (run({bindir_ + "/pg_ctl", "-D", data(), "-w", "-t", "60", "-l", dir_ / "server.log", "-o",
             "-k " + socket_dir() + " -c listen_addresses='' -c fsync=off -c max_connections=200", "start"},
            dir_ / "start.log") != 0) {
      why_ = "the server did not start: " + dir_.get("start.log") + dir_.get("server.log");
      return false;
    }
    running_ = true;
    env_.set("PGPASSFILE", passfile().c_str());
    return true;
  }
  // Stops the server at once, as a crash or a pulled cable would.
  void stop() {
    run({bindir_ + "/pg_ctl", "-D", data(), "-m", "immediate", "-w", "stop"}, dir_ / "stop.log");
    running_ = false;
  }
  std::string server_log() const { return dir_.get("server.log"); }

  // The folder of PostgreSQL's server programs (QUOR_PG_BINDIR, or the
  // newest under /usr/lib/postgresql); empty when there are none.
  static std::string find_bindir() {
    if (const char *d = std::getenv("QUOR_PG_BINDIR")) return d;
    std::error_code ec;
    std::string best;
    for (const auto &e : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
      if (std::filesystem::exists(e.path() / "bin" / "initdb") && e.path().string() > best) best = e.path().string();
    return best.empty() ? "" : best + "/bin";
  }

 private:
  std::string data() const { return dir_ / "data"; }

  // Run by root, the cluster belongs to nobody.
  static void hand_over(const std::string &path) {
    if (geteuid() == 0 && chown(path.c_str(), 65534, 65534) != 0) std::perror(path.c_str());
  }
  // Runs a server program (as nobody when root) with its output in `log`.
  static int run(const std::vector<std::string> &argv, const std::string &log) {
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
      std::FILE *f = std::fopen(log.c_str(), "w");
      if (f) {
        dup2(fileno(f), 1);
        dup2(fileno(f), 2);
      }
      if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(98);
      std::vector<char *> args;
      for (const auto &a : argv) args.push_back(const_cast<char *>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    const int st = wait_child(pid);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }

  temp_dir dir_;
  env_guard env_;  // PGPASSFILE, put back when the server goes
  std::string bindir_, why_;
  bool ok_ = false, running_ = false;
};
