// The command table of plovan-wp: one line a command, in the order of the
// help. Each command is defined in its own file.
#include "plovan_wp/command.h"

namespace plovan::wp {

extern const Command init_command;
extern const Command nightly_command;
extern const Command run_command;
extern const Command find_command;
extern const Command stats_command;
extern const Command check_command;
extern const Command import_updates_command;
extern const Command serve_command;
extern const Command export_command;
extern const Command sent_command;
extern const Command purge_command;

const std::vector<const Command*>& commands() {
  // clang-format off
  static const std::vector<const Command*> table = {
      &init_command,
      &nightly_command,
      &run_command,
      &find_command,
      &stats_command,
      &check_command,
      &import_updates_command,
      &serve_command,
      &export_command,
      &sent_command,
      &purge_command,
  };
  // clang-format on
  return table;
}

}  // namespace plovan::wp
