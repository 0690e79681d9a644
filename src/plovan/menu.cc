#include "plovan/menu.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "importers/jobs.h"
#include "shell/banner.h"
#include "shell/program.h"
#include "wpdb/wp_job.h"

namespace plovan {

namespace {

// Nine lines from row 12 down, at most 79 characters each. The menu tests compare them cell by
// cell, so new wording needs new expected screens.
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

// While another run holds the WP directory the job's status row says so;
// once the lock is had it is as it was.
class WaitShown {
 public:
  explicit WaitShown(Program& p) : p_(p) {}
  LockWait lock_wait() {
    // The keys are looked at while it waits: Ctrl-C ends the program, a
    // change of the window's size is painted, another key waits for the job.
    return {true, std::nullopt, [this] { waiting(); }, [this] { waited(); },
            [this] { p_.console.wait_for_key_or(kLook); }};
  }

 private:
  void waiting() {
    Screen& s = p_.screen();
    row_ = s.row_text(Screen::kStatusRow);
    cursor_row_ = s.row();
    cursor_col_ = s.col();
    show_status(p_, "Waiting for another run to free the WP directory");
    p_.console.show();
  }
  void waited() {
    Screen& s = p_.screen();
    s.locate(Screen::kStatusRow, 1);
    s.write(std::string_view(row_).substr(0, 79));  // column 80 is never written
    s.locate(cursor_row_, cursor_col_);
    p_.console.show();
  }
  static constexpr double kLook = 0.05;  // seconds, between two tries of the lock
  Program& p_;
  std::string row_;
  int cursor_row_ = 1;
  int cursor_col_ = 1;
};

// Runs |job| as every job of the menu runs.
void run_job(Program& p, const std::function<void(Program&)>& job) {
  WaitShown shown(p);
  run_wp_job(p, job, shown.lock_wait());
}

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
      run_job(p, import_user_file);
      break;
    case 'H':
      run_job(p, import_lookup_file);
      break;
    // A job's prompts come first, outside its file work; Q at them leads
    // back to the menu.
    case 'O':
      if (std::optional<OtherFile> file = ask_other_file(p))
        run_job(p, [&](Program& job) { import_other_file(job, *file); });
      break;
    case 'W':
      if (std::optional<std::string> path = ask_merge_path(p))
        run_job(p, [&](Program& job) { merge_wp_files(job, *path); });
      break;
    case 'R':
      if (std::optional<std::string> path = ask_reject_path(p))
        run_job(p, [&](Program& job) { recheck_rejects(job, *path); });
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
