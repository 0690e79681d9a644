// Placeholders until the WP database lands.
#include "entry/hier_lookup.h"
#include "shell/program.h"
#include "wpdb/filing.h"
#include "wpdb/wp_file.h"

namespace plovan {

// Every field counts as having no WP file, so callers always get the nullopt case.
std::optional<std::string> wp_file_name(const Program&, std::string_view) { return std::nullopt; }
void file_entry(Program& p, Announce) { finish_entry(p); }
void finish_entry(Program& p) {
  p.arm(Response::ERROR_SCREEN);
  p.entry.clear();
  p.FROM_MERGE = false;
  p.FROM_REJECT = false;
}
// Leaves the program untouched and raises nothing, so callers simply go on.
void lookup_hier_address(Program&) {}

}  // namespace plovan
