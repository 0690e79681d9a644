#pragma once
// The main menu, the banner block and the status row.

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

/// One pass of the main menu: resets the run state, draws the menu, reads a
/// key and runs its job. Returns false when the operator chose Q (the screen
/// is then cleared), true otherwise.
bool main_menu(Program& p);

}  // namespace plovan
