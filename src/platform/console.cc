#include "platform/console.h"

namespace plovan {

void Console::echo_typed(const std::string& text) {
  // The line editor shows each character as it is typed, so each one is a
  // text of its own for the wrapping rule.
  for (char c : text) screen_.write(std::string_view(&c, 1));
  screen_.line_end();
}

}  // namespace plovan
