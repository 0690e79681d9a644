#pragma once
// The main menu: the hub every job starts from and ends in.

namespace plovan {

struct Program;

/// One pass of the main menu: resets the run state, draws the menu, reads a
/// key and runs its job. Returns false when the operator chose Q (the screen
/// is then cleared), true otherwise.
bool main_menu(Program& p);

}  // namespace plovan
