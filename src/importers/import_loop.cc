/*
 * Imports station data from a user-record file or from one of three text formats. The entry
 * functions set the format flags, then open the file, set RUN_MODE, draw the screen and run the
 * loop, which hands the source to one reader call after another. Reader and screen are both chosen
 * from this state in Program, so it must be set before they run. For a file named by the operator,
 * asking and importing are separate steps joined by an OtherFile.
 */
#include "importers/import_loop.h"

#include "importers/jobs.h"
#include "importers/lookup_line.h"
#include "importers/msys_line.h"
#include "importers/tovak_line.h"
#include "importers/user_record.h"
#include "platform/read_ahead_file.h"
#include "shell/program.h"
#include "wpdb/filing.h"
#include "wpdb/wp_job.h"

namespace plovan {

namespace {

void blank_status_row(Program& p) {
  p.screen().locate(Screen::kStatusRow, 1);
  p.screen().write(std::string(78, ' '));
}

// RUN_MODE is tested first because a user import may find format flags left by an earlier text
// import. MSYS_FORMAT comes before TEXT_FORMAT because an MSYS import sets both.
void read_next(Program& p, ImportSource& source) {
  if (p.RUN_MODE == 1) {
    read_user_record(p, source);
  } else if (p.MSYS_FORMAT) {
    read_msys_line(p, source);
  } else if (p.TEXT_FORMAT) {
    read_tovak_line(p, source);
  } else {
    read_lookup_line(p, source);
  }
}

}  // namespace

void show_import_screen(Program& p) {
  Screen& s = p.screen();
  s.clear();
  s.locate(12, 8);
  if (p.RUN_MODE == 0) s.write_line(" Program will speed up as Hier. addresses are found & recorded ");
  s.locate(Screen::kStatusRow, 20);
  // The line end scrolls the rows above, so the text written on row 12 is seen on row 11.
  s.write_line("           Hit any key to stop");
}

void import_loop(Program& p, ImportSource& source) {
  // For a source read through file, the end shows only after a read has met it, so even an empty
  // file gets one read_next.
  while (!source.at_end()) {
    try {
      read_next(p, source);
    } catch (const Failure&) {
      if (p.armed != Response::SKIP_ENTRY) throw;
      finish_entry(p);
    }
  }
}

void import_user_records(Program& p, const std::string& name) {
  begin_file_work(p);
  // Set before the open, so that a failed open leaves the name in p for the error screen.
  p.CURRENT_FILE_NAME = name;
  ImportSource source;
  // Opened for reading only, so that a missing user file is refused rather
  // than created.
  source.file = std::make_unique<ReadAheadFile>(p.fs.open(name, OpenMode::kRead));
  p.RUN_MODE = 1;
  show_import_screen(p);
  import_loop(p, source);
}

void import_text_file(Program& p, const std::string& name) {
  begin_file_work(p);
  p.CURRENT_FILE_NAME = name;
  p.RUN_MODE = 0;
  ImportSource source;
  std::unique_ptr<File> file = p.fs.open(name, OpenMode::kRead);
  // Must agree with read_next: the window readers need source.file, the lookup reader
  // source.lines. MSYS_FORMAT may therefore be set only together with TEXT_FORMAT.
  if (p.TEXT_FORMAT) {
    source.file = std::make_unique<ReadAheadFile>(std::move(file));
  } else {
    source.lines = std::make_unique<TextReader>(std::move(file));
  }
  show_import_screen(p);
  import_loop(p, source);
}

void import_user_file(Program& p) {
  p.USER_RECORD_NO = 0;
  import_user_records(p, p.USER_FILE);
}

void import_lookup_file(Program& p) {
  p.TEXT_FORMAT = false;
  p.MSYS_FORMAT = false;
  import_text_file(p, p.H_LOOKUP_FILE);
}

std::optional<OtherFile> ask_other_file(Program& p) {
  Screen& s = p.screen();
  for (;;) {
    blank_status_row(p);
    s.locate(Screen::kStatusRow, 12);
    s.write(" What is the complete name & path of the file ? or <Q>uit ");
    s.locate(22, 20);
    // Taken as typed: a file may well be called Q.
    std::string name = p.console.read_line();
    blank_status_row(p);
    s.locate(Screen::kStatusRow, 2);
    s.write("Is this file in <U>ser <H>lookup or <T>ovak <M>SYS text format ? or <Q>uit");
    char key = p.console.read_key().choice();
    blank_status_row(p);
    if (key == 'Q') return std::nullopt;
    if (key == 'U' || key == 'H' || key == 'T' || key == 'M') return OtherFile{name, key};
    // Any other key asks for the name again.
  }
}

void import_other_file(Program& p, const OtherFile& file) {
  p.TEXT_FORMAT = file.format == 'T' || file.format == 'M';
  p.MSYS_FORMAT = file.format == 'M';
  // Without this reset a text import would go on from the position and partial line of an earlier
  // one.
  p.TEXT_POSITION = 0;
  p.SOURCE_LINE.clear();
  if (file.format == 'U') {
    // USER_RECORD_NO is kept: this import goes on after the last record
    // taken by the previous one.
    import_user_records(p, file.name);
  } else {
    import_text_file(p, file.name);
  }
}

}  // namespace plovan
