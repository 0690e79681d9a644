#pragma once
// What every screen of the program shows: the banner block and the status
// row.

#include <string_view>

namespace plovan {

struct Program;

/// Blanks the status row and shows |text| centred on it (column 1 when the
/// centring column falls left of it); the cursor stays after the text.
void show_status(Program& p, std::string_view text);

/// Writes |text| centred on the row the cursor is on, followed by a line end.
void write_centred_line(Program& p, std::string_view text);

/// The four-line banner block on rows 4 to 7.
void show_banner(Program& p);

}  // namespace plovan
