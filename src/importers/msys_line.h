#pragma once
// MSYS white-pages text lines: fixed columns, the home board named by its
// callsign only and completed by the lookup.

#include <string>
#include <string_view>

namespace plovan {

struct Program;
struct ImportSource;
struct WpEntry;

/// The month number "01" to "12" for a three-letter month name in any case;
/// "01" for any other text.
std::string month_number(std::string_view name);

/// Fills every field of |entry| from the columns of an MSYS line. A line of
/// 62 columns or more before its line end takes its columns whatever bytes
/// they hold; a shorter one ends at its first CR or LF, and the columns it
/// lacks are empty. The Q~ field holds the home board's callsign, not yet
/// looked up.
void take_msys_line(std::string_view line, WpEntry& entry);

/// Takes the next line with next_text_line, completes its home board with
/// lookup_hier_address and files the entry, or drops it through
/// finish_entry.
void read_msys_line(Program& p, ImportSource& source);

}  // namespace plovan
