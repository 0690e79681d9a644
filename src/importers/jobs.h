#pragma once
// The jobs behind the menu keys. Each runs to its end and returns, which
// shows the main menu; Q at a pause throws BackToMenu; failures go up to the
// menu's error screen.

namespace plovan {

struct Program;

void import_user_file(Program& p);    // U
void import_lookup_file(Program& p);  // H
void import_other_file(Program& p);   // O
void merge_wp_files(Program& p);      // W
void recheck_rejects(Program& p);     // R

}  // namespace plovan
