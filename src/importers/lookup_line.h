#pragma once
// The lookup file read line by line: every bulletin board it lists becomes
// an entry of its own, with its full hierarchical address as home board.

#include <string_view>

namespace plovan {

struct Program;
struct ImportSource;
struct WpEntry;

/// Fills |entry| from a lookup line (callsign in columns 1 to 8, the route
/// from column 9); false for a line shorter than 8 characters.
bool take_lookup_line(std::string_view line, WpEntry& entry);

/// Takes the next line of |source| into SOURCE_LINE and files its entry;
/// an empty line or one that does not fit is dropped through finish_entry.
void read_lookup_line(Program& p, ImportSource& source);

}  // namespace plovan
