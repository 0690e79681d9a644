/*
 * Gives every entry the same end: the error screen is armed again, the entry emptied and a waiting
 * key answered with a pause.
 */
#include <string>

#include "shell/program.h"
#include "wpdb/filing.h"

namespace plovan {

namespace {

constexpr const char* kPausePrompt = "                         Hit any key to continue or <Q>uit ";
constexpr const char* kRunningStatus = "                             Hit any key to stop  ";

void write_status_row(Screen& s, const char* text) {
  std::string row = text;
  row.resize(Screen::kCols - 1, ' ');
  s.locate(Screen::kStatusRow, 1);
  s.write(row);
}

}  // namespace

void finish_entry(Program& p) {
  p.arm(Response::ERROR_SCREEN);
  p.entry.clear();
  // Nothing of the entry's WP file is open here: the job holds its copy.
  if (p.console.poll_key()) {
    Screen& s = p.screen();
    int row = s.row();
    int col = s.col();
    write_status_row(s, kPausePrompt);
    // Leaves before the flags below are cleared, so FROM_MERGE or FROM_REJECT is still set when
    // BackToMenu is caught.
    if (p.console.read_key().choice() == 'Q') throw BackToMenu{};
    write_status_row(s, kRunningStatus);
    s.locate(row - 1, col);
  }
  // With both flags set, only FROM_MERGE is cleared.
  if (p.FROM_MERGE) {
    p.FROM_MERGE = false;
  } else {
    p.FROM_REJECT = false;
  }
}

}  // namespace plovan
