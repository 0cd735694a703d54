// The rows of the commands without the screen.
#include "commands/command_table.h"

#include <iterator>

// The handlers, each in the file of its command.
int cmd_read(command_context &c);
int cmd_write(command_context &c);
int cmd_compare(command_context &c);
int cmd_service_id(command_context &c);
int cmd_history(command_context &c);
int cmd_log(command_context &c);
int cmd_ports(command_context &c);
int cmd_sets(command_context &c);
int cmd_diff(command_context &c);
int cmd_check(command_context &c);
int cmd_ledger(command_context &c);
int cmd_identities_load(command_context &c);
int cmd_version(command_context &c);

namespace {

constexpr unsigned bits() { return 0; }
template <typename... More>
constexpr unsigned bits(opt o, More... more) {
  return option_bit(o) | bits(more...);
}

// Every command takes --lang and --json; those that talk to a radio take
// its port and the parameters that tell one radio from another.
constexpr unsigned common = bits(opt::lang, opt::json);
constexpr unsigned radio = common | bits(opt::port, opt::identity);
constexpr unsigned set_radio = radio | bits(opt::files);
constexpr unsigned engine = need_master | need_engine;

constexpr command_row rows[] = {
    {"--read", "read", cmd_read, 1, engine, set_radio | bits(opt::verify), runs_on_ports | summary_json | set_per_port},
    {"--write", "write", cmd_write, 1, engine | need_set,
     set_radio | bits(opt::verify, opt::only_changed, opt::keep, opt::backup, opt::alignment, opt::identities,
                      opt::row, opt::reassign, opt::dry_run, opt::station),
     runs_on_ports | summary_json},
    {"--compare", "compare", cmd_compare, 1, engine | need_set, set_radio | bits(opt::identities), runs_on_ports},
    {"--service-id", "service-id", cmd_service_id, 0, engine, radio, runs_on_ports},
    {"--history", "history", cmd_history, 0, engine, radio, runs_on_ports},
    {"--log", "log", cmd_log, 0, 0, common, 0},
    // --probe sets up the engine itself.
    {"--ports", "ports", cmd_ports, 0, 0, common | bits(opt::probe), 0},
    {"--sets", "sets", cmd_sets, 1, 0, common, 0},
    {"--diff", "diff", cmd_diff, 2, engine, common | bits(opt::files), 0},
    {"--check", "check", cmd_check, 1, engine | need_set, common, 0},
    {"--ledger", "ledger", cmd_ledger, 1, 0, common | bits(opt::release, opt::sync, opt::station), 0},
    {"--identities-load", "identities-load", cmd_identities_load, 1, engine, common | bits(opt::into, opt::identity),
     0},
    {"--version", "version", cmd_version, 0, 0, common, 0},
};

}  // namespace

const command_row *command_rows() { return rows; }
std::size_t command_count() { return std::size(rows); }

const command_row *command_of_word(std::string_view word) {
  for (const command_row &r : rows)
    if (word == r.word) return &r;
  return nullptr;
}

