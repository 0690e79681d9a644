#include "importers/merge.h"

#include <string>
#include <string_view>

#include "entry/validate.h"
#include "importers/input_path.h"
#include "importers/jobs.h"
#include "platform/text_reader.h"
#include "shell/banner.h"
#include "shell/program.h"
#include "wpdb/filing.h"
#include "wpdb/wp_job.h"

namespace plovan {

std::optional<std::string> ask_merge_path(Program& p) {
  Screen& s = p.screen();
  s.clear();
  show_banner(p);
  s.locate(12, 1);
  s.write_line("The files to be added must be in the ZQwpage format and in one directory or disk");
  s.write_line("They will be compared by date and the newest  will  be used others will be added");
  s.write_line("They may be in any order,incomplete or a compilation of various files ");
  s.line_end();
  s.locate(s.row(), 20);
  s.write_line(" Dont forget the final  \\  backslash !");
  // Longer than the 73 columns left: the screen puts it on row 24.
  return ask_input_path(
      p, " What is the complete input path, as in C:\\ZQ\\WP\\  or Disk as in  B:  ?  <Q>uit ");
}

namespace {

void show_candidate(Program& p, const std::string& name) {
  Screen& s = p.screen();
  int row = s.row();
  int col = s.col();
  std::string text = "Fm > " + name;
  text.resize(27, ' ');
  s.locate(Screen::kStatusRow, 1);
  s.write(text);
  s.locate(row, col);
}

// Candidate |name|, ending in the WP file name |wp_name|: when it lies in
// the WP directory and the job holds that WP file, its lines as the job
// has them so far (a file the job made, a file it grew); else the file
// as it is on the disk.
std::unique_ptr<File> open_candidate(Program& p, const std::string& name, const std::string& wp_name) {
  std::string in_wp_directory = p.ZQWPAG_DIR + wp_name;
  if (const HeldFiles::Held* held = p.wp_files.held(in_wp_directory)) {
    if (p.fs.same_directory(name, in_wp_directory)) return text_file(held->text);
  }
  return p.fs.open(name, OpenMode::kRead);
}

// Files the acceptable "C~" lines of one open source file.
void merge_source(Program& p, TextReader& source) {
  std::string line;
  while (!source.at_end()) {
    source.read_line(line);
    if (!line.starts_with("C~")) continue;
    ++p.tally.taken;
    // From here on a failure in this file shows the error screen.
    merge_line(p, line);
  }
}

}  // namespace

namespace {

// Whether p.entry, judged already, whose line as the merge read it is
// |line|, is to be filed (FROM_MERGE set); a rejected one is shown as "Bad
// format" and emptied.
bool to_be_filed(Program& p, std::string_view line) {
  if (p.ENTRY_REJECTED != 0) {
    Screen& s = p.screen();
    s.write("Bad format");
    s.write(line.substr(0, 20));
    p.entry.clear();  // nothing of it may reach a later run's entry
    return false;
  }
  p.FROM_MERGE = true;
  return true;
}

}  // namespace

bool merge_line(Program& p, std::string& line) {
  validate_entry(p, line);
  if (!to_be_filed(p, line)) return false;
  file_entry(p);
  return true;
}

bool merge_entry(Program& p, const std::string& c_field, const EntryValues& values,
                 const std::optional<std::string>& wp_name) {
  validate_values(p, values);
  // The line validate_entry would have extended, for "Bad format": formed
  // only for an entry rejected.
  std::string line;
  if (p.ENTRY_REJECTED != 0) {
    p.entry.assign(values);
    line = p.entry.entry_line();
    line.resize(line.size() - 2);
    line += ' ';
  }
  if (!to_be_filed(p, line)) return false;
  file_entry(p, c_field, values, wp_name);
  return true;
}

void merge_wp_files(Program& p, const std::string& path) {
  p.INPUT_PATH = path;
  begin_file_work(p);
  Screen& s = p.screen();
  s.clear();
  show_status(p, "Hit any key to stop");
  s.locate(1, 1);
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    for (char digit = '0'; digit <= '9'; ++digit) {
      p.arm(Response::NEXT_MERGE_FILE);
      std::string wp_name = std::string{digit, letter} + ".WP";
      std::string name = p.INPUT_PATH + wp_name;
      show_candidate(p, name);
      if (p.console.poll_key()) merge_pause(p);
      p.RUN_MODE = 2;
      try {
        TextReader source(open_candidate(p, name, wp_name));
        merge_source(p, source);
      } catch (const Failure&) {
        // A missing or unreadable candidate is passed over without a word
        // until its first entry line has been validated.
        if (p.armed != Response::NEXT_MERGE_FILE) throw;
      }
    }
  }
  p.console.tone();
  p.MERGE_DONE = true;
  merge_pause(p);
}

void merge_pause(Program& p) {
  Screen& s = p.screen();
  int row = s.row();
  int col = s.col();
  // The WP files are written and the WP directory free while the last
  // prompt waits.
  if (p.MERGE_DONE) end_file_work(p);
  show_status(p, p.MERGE_DONE ? "Hit any key to return to menu" : "Hit any key to continue or <Q>uit");
  char key = p.console.read_key().choice();
  if (key == 'Q' || p.MERGE_DONE) {
    p.MERGE_DONE = false;
    throw BackToMenu{};
  }
  show_status(p, "Hit any key stop");
  s.locate(row, col);
}

}  // namespace plovan
