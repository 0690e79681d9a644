#include "plovan/menu.h"

#include <optional>
#include <string>

#include "importers/jobs.h"
#include "shell/banner.h"
#include "shell/program.h"
#include "wpdb/wp_job.h"

namespace plovan {

namespace {

const char* const kMenuLines[] = {
    "  This program may be run in any directory or path but you computer must be",
    "  be in your  'ZQ' default  directory  with  Parms.zq  to  find other files",
    "  Files  will  be  placed in  your  WPage  directory  described in Parms.ZQ",
    "  make sure you have entered a comment line such as ;zqwpag_dir = C:\\ZQ\\WP\\",
    "  or whatever directory you wish your Wpage database to be. Follow the menu",
    "",
    "NOTE ! using a user file will take considerable time to look up each Hier.addr.",
    "",
    "In Starting new do USER.ZQ first then Hlookup as there will be more data in it.",
};

}  // namespace

bool main_menu(Program& p) {
  p.FROM_MERGE = false;
  p.FROM_REJECT = false;
  p.arm(Response::ERROR_SCREEN);
  Screen& s = p.screen();
  s.clear();
  show_banner(p);
  p.RUN_MODE = 0;
  s.locate(12, 1);
  for (const char* line : kMenuLines) s.write_line(line);
  s.locate(Screen::kStatusRow, 1);
  s.write_line(std::string(79, ' '));
  s.locate(Screen::kStatusRow, 5);
  s.write(" Make from <R>eject <U>ser.ZQ <H>lookup.ZQ <O>ther <W>page <Q>uit? ");
  char key = p.console.read_key().choice();
  s.locate(Screen::kStatusRow, 1);
  s.write(std::string(78, ' '));
  switch (key) {
    case 'U':
      run_wp_job(p, import_user_file);
      break;
    case 'H':
      run_wp_job(p, import_lookup_file);
      break;
    // A job's prompts come first, outside its file work; Q at them leads
    // back to the menu.
    case 'O':
      if (std::optional<OtherFile> file = ask_other_file(p))
        run_wp_job(p, [&](Program& job) { import_other_file(job, *file); });
      break;
    case 'W':
      if (std::optional<std::string> path = ask_merge_path(p))
        run_wp_job(p, [&](Program& job) { merge_wp_files(job, *path); });
      break;
    case 'R':
      if (std::optional<std::string> path = ask_reject_path(p))
        run_wp_job(p, [&](Program& job) { recheck_rejects(job, *path); });
      break;
    case 'Q':
      s.clear();
      s.locate(Screen::kStatusRow, 1);
      // Seen on a terminal without an alternate screen after the program ends.
      p.console.show();
      return false;
    default:
      break;
  }
  return true;
}

}  // namespace plovan
