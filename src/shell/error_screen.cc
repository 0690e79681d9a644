#include "shell/error_screen.h"

#include <string>

#include "shell/program.h"

namespace plovan {

void show_error_screen(Program& p, int number) {
  Screen& s = p.screen();
  p.console.bell();
  s.locate(24, 1);
  if (!p.job_end.all_durable()) {
    // The end of a job could not write a WP file, which stays as it was,
    // or make a directory durable: the first is named.
    const std::string& name =
        p.job_end.unwritten.empty() ? p.job_end.unsynced.front().file : p.job_end.unwritten.front().name;
    s.write_line("*** Tesmar *** ERROR # > " + std::to_string(number) + " Message # > " + name);
  } else if (p.RUN_MODE == 3) {
    s.write_line("Wpage capacity exceeded make larger filesize or edit " + p.wp_file);
  } else if (number == 52 || number == 53) {
    s.write_line("Cant find " + p.CURRENT_FILE_NAME);
  } else {
    s.write_line("*** Tesmar *** ERROR # > " + std::to_string(number) + " Message # >");
  }
  p.console.wait_for_key_or(4.0);
}

}  // namespace plovan
