#pragma once
// Tovak white-pages text lines: fields separated by single blanks, the home
// board's route in the first field.

#include <string_view>

namespace plovan {

struct Program;
struct ImportSource;
struct WpEntry;

/// Fills |entry| from a Tovak line (line end included); false when the line
/// does not fit the format and is to be dropped without a message.
bool take_tovak_line(std::string_view line, WpEntry& entry);

/// Takes the next line with next_text_line and files its entry, or drops it
/// through finish_entry.
void read_tovak_line(Program& p, ImportSource& source);

}  // namespace plovan
