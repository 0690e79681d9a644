/*
 * Walks a state file's text line by line, checking the header before any record is handed on.
 */
#include "exchange/state_file.h"

#include <stdexcept>
#include <string>

namespace plovan::wp {

void for_each_state_line(std::string_view text, std::string_view header,
                         const std::function<void(int number, std::string_view line)>& take) {
  int number = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without LF is removed by its size, since npos + 1 wraps to 0 and the loop would
    // never end.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (++number == 1) {
      if (line != header) throw std::runtime_error("line 1 is not \"" + std::string(header) + "\"");
      continue;
    }
    if (!line.empty()) take(number, line);
  }
}

}  // namespace plovan::wp
