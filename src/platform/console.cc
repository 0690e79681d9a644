#include "platform/console.h"

#include <cstdint>
#include <vector>

namespace plovan {

std::string Console::edit_line(const std::function<Keystroke()>& next_key) {
  // Where each typed character stands, and how often rows 1 to 24 had
  // scrolled when it was written: a scroll since moves it up a row, the
  // status row never moves.
  struct Cell {
    int row;
    int col;
    std::uint64_t scrolls;
  };
  std::vector<Cell> cells;
  std::string text;
  for (;;) {
    Keystroke key = next_key();
    if (!key.byte) continue;
    char c = *key.byte;
    if (c == Keystroke::kEnter) {
      screen_.line_end();
      return text;
    }
    if (c == Keystroke::kBackspace) {
      if (text.empty()) continue;
      text.pop_back();
      Cell cell = cells.back();
      cells.pop_back();
      int row = cell.row;
      if (row <= Screen::kScrollRows) row -= static_cast<int>(screen_.scrolls() - cell.scrolls);
      if (row >= 1) {
        screen_.rub_out(row, cell.col);
      } else {
        screen_.locate(1, 1);  // it has scrolled off the top
      }
      continue;
    }
    text.push_back(c);
    // Each typed character is a text of its own for the wrapping rule.
    screen_.write(std::string_view(&c, 1));
    cells.push_back({screen_.row(), screen_.col() - 1, screen_.scrolls()});
  }
}

void Console::echo_typed(const std::string& text) {
  for (char c : text) screen_.write(std::string_view(&c, 1));
  screen_.line_end();
}

}  // namespace plovan
