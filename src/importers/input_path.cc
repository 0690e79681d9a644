/*
 * Asks the operator on the status row for a directory or disk, and hands back the typed path, or
 * nothing on quitting.
 */
#include "importers/input_path.h"

#include <string>

#include "shell/program.h"

namespace plovan {

std::optional<std::string> ask_input_path(Program& p, std::string_view prompt) {
  Screen& s = p.screen();
  s.locate(Screen::kStatusRow, 1);
  s.write(std::string(78, ' '));
  s.locate(21, 12);
  s.write(" Files will be placed in your ");
  s.write(p.ZQWPAG_DIR);
  s.write_line(" Directory");
  s.locate(Screen::kStatusRow, 8);
  s.write(prompt);
  s.locate(Screen::kStatusRow, 20);
  p.INPUT_PATH = p.console.read_line();
  s.locate(Screen::kStatusRow, 1);
  s.write(std::string(78, ' '));
  s.locate(Screen::kStatusRow, 5);
  // INPUT_PATH keeps the "Q" even here, and a lower-case "q" goes back as a path.
  if (p.INPUT_PATH == "Q") return std::nullopt;
  return p.INPUT_PATH;
}

}  // namespace plovan
