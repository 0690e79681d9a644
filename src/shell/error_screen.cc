#include "shell/error_screen.h"

#include <new>
#include <string>

#include "shell/program.h"

namespace plovan {

void show_error_screen(Program& p, int number) {
  Screen& s = p.screen();
  p.console.bell();
  s.locate(24, 1);
  if (!p.unwritten.wp_file.empty()) {
    // The end of a job could not write a WP file, which stays as it was.
    s.write_line("*** Tesmar *** ERROR # > " + std::to_string(number) + " Message # > " +
                 p.unwritten.wp_file);
  } else if (p.RUN_MODE == 3) {
    s.write_line("Wpage capacity exceeded make larger filesize or edit " + p.wp_file);
  } else if (number == 52 || number == 53) {
    s.write_line("Cant find " + p.CURRENT_FILE_NAME);
  } else {
    s.write_line("*** Tesmar *** ERROR # > " + std::to_string(number) + " Message # >");
  }
  p.console.wait_for_key_or(4.0);
}

std::optional<int> run_to_error_screen(Program& p, const std::function<void()>& job) {
  int number = 0;
  try {
    job();
    return std::nullopt;
  } catch (const Failure& f) {
    number = f.number;
  } catch (const std::bad_alloc&) {
    number = error::kOutOfMemory;
  }
  show_error_screen(p, number);
  return number;
}

}  // namespace plovan
