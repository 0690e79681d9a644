/*
 * Draws the banner block and the status row through the program's Screen. Both centre their text
 * with the same helper, which keeps a text too wide for the row from starting left of column 1.
 */
#include "shell/banner.h"

#include <string>

#include "shell/program.h"

namespace plovan {

namespace {

int centred_column(std::string_view text) {
  int col = Screen::centring_column(static_cast<int>(text.size()));
  return col < 1 ? 1 : col;
}

}  // namespace

void show_status(Program& p, std::string_view text) {
  Screen& s = p.screen();
  s.locate(Screen::kStatusRow, 1);
  // The 79 blanks leave column 80 as it was.
  s.write(std::string(79, ' '));
  s.locate(Screen::kStatusRow, centred_column(text));
  s.write(text);
}

// Only the cursor's row counts, since its column is replaced; callers choose the row with locate
// first.
void write_centred_line(Program& p, std::string_view text) {
  Screen& s = p.screen();
  s.locate(s.row(), centred_column(text));
  s.write_line(text);
}

void show_banner(Program& p) {
  Screen& s = p.screen();
  s.locate(4, 5);
  s.write_line(Program::kBanner);
  s.locate(5, 29);
  s.write_line(" ZQwhite Page Maker ");
  s.locate(6, 1);
  write_centred_line(p, "Files will be placed in " + p.ZQWPAG_DIR);
  s.locate(7, 1);
  write_centred_line(p, p.small_format() ? " Your system is set up with the SMALL capacity format "
                                         : " Your system is set up with the MASTER/LARGE capacity format ");
}

}  // namespace plovan
