#pragma once
// The WP files of the station as the commands that read the whole database
// find them: the files in the WP directory whose names the naming rule can
// give.

#include <string>
#include <string_view>
#include <vector>

namespace plovan {
struct Program;
}

namespace plovan::wp {

/// True when |name| (without its directory) is one the naming rule can
/// give: a bucket digit (only "0" under SMALL), one character, ".WP".
bool is_wp_file_name(const Program& p, std::string_view name);

/// The full names (WP directory and name) of the WP files that exist, in
/// the order of their names.
std::vector<std::string> wp_files(Program& p);

}  // namespace plovan::wp
