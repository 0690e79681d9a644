#include "importers/recheck.h"

#include <string>
#include <string_view>

#include "entry/hier_lookup.h"
#include "entry/validate.h"
#include "importers/input_path.h"
#include "importers/jobs.h"
#include "importers/strip_ssid.h"
#include "platform/text.h"
#include "platform/text_reader.h"
#include "shell/banner.h"
#include "shell/program.h"
#include "wpdb/filing.h"
#include "wpdb/wp_job.h"

namespace plovan {

namespace {

constexpr const char* kRejectFile = "KORVID.REJ";

}  // namespace

std::optional<std::string> ask_reject_path(Program& p) {
  Screen& s = p.screen();
  s.clear();
  show_banner(p);
  s.locate(12, 1);
  s.write_line("This routine will check previously rejected files for proper QTH format");
  s.write_line("Files to be checked must be in a KORVID.REJ file produced by the proper");
  s.write_line("Korvid.exe program <C>lean command, this program will try to correct them");
  s.write_line("After running this program you may wish to run <C>lean again & kill KORVID.REJ");
  s.line_end();
  // Longer than the 73 columns left: the screen puts it on row 24.
  return ask_input_path(p, " What is the complete input path, as in C:\\ZQ\\  or Disk as in  B:  ?  <Q>uit ");
}

namespace {

// The re-check's own tests on the fields validate_entry left; its verdict
// is not used. True when the entry is worth a lookup.
bool needs_hier_address(Program& p) {
  WpEntry& e = p.entry;
  if (!has_digit(e.C)) return false;
  e.C = strip_ssid(e.C);
  if (!has_digit(e.Q)) return false;  // the whole field, unlike validate_entry
  return e.Q.find('.') == std::string::npos;
}

}  // namespace

void recheck_rejects(Program& p, const std::string& path) {
  p.INPUT_PATH = path;
  begin_file_work(p);
  Screen& s = p.screen();
  s.clear();
  show_status(p, "Hit any key to stop");
  s.locate(23, 1);
  p.CURRENT_FILE_NAME = p.INPUT_PATH + kRejectFile;
  TextReader rejects(p.fs.open(p.CURRENT_FILE_NAME, OpenMode::kRead));
  std::string line;
  while (!rejects.at_end()) {
    rejects.read_line(line);
    ++p.tally.taken;
    validate_entry(p, line);
    if (!needs_hier_address(p)) {
      p.entry.clear();  // nothing of a skipped line may reach a later run
      continue;
    }
    s.line_end();
    s.write("Checking ");
    s.write(p.entry.C);
    s.write("@ ");
    s.write_line(p.entry.Q);
    // Under ERROR_SCREEN: a failing lookup ends the run.
    lookup_hier_address(p);
    if (p.entry.Q.empty()) {
      p.entry.clear();
      continue;
    }
    p.FROM_REJECT = true;
    file_entry(p);
  }
}

}  // namespace plovan
