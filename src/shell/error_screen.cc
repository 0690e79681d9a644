#include "shell/error_screen.h"

#include <string>

#include "shell/program.h"

namespace plovan {

namespace {

// Row 24's message for error |number|; |temporary| is one that stays.
std::string message_of(const Program& p, int number, const std::string& temporary) {
  std::string general = "*** Tesmar *** ERROR # > " + std::to_string(number) + " Message # >";
  if (!p.job_end.all_durable()) {
    // The end of a job could not write a WP file, which stays as it was,
    // or make a directory durable: the first is named.
    const std::string& name =
        p.job_end.unwritten.empty() ? p.job_end.unsynced.front().file : p.job_end.unwritten.front().name;
    return general + " " + name;
  }
  if (!temporary.empty()) return general + " " + temporary;
  if (p.RUN_MODE == 3) return "Wpage capacity exceeded make larger filesize or edit " + p.wp_file;
  if (number == 52 || number == 53) return "Cant find " + p.CURRENT_FILE_NAME;
  return general;
}

void show_message(Program& p, const std::string& message) {
  Screen& s = p.screen();
  p.console.bell();
  s.locate(24, 1);
  s.write_line(message);
  p.console.wait_for_key_or(4.0);
}

}  // namespace

void show_error_screen(Program& p, int number) { show_message(p, message_of(p, number, "")); }

void show_error_screen(Program& p, const Failure& f) {
  // A temporary file that could not be removed stays: it is named.
  bool left = f.call == Call::kRemove && is_temporary_name(f.file);
  show_message(p, message_of(p, f.number, left ? f.file : ""));
}

}  // namespace plovan
