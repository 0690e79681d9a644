#pragma once
// The loop that takes the source file of an import (file 1) one
// record or line at a time, with the set-up the U, H and O choices share.

#include <string>

#include "importers/import_source.h"

namespace plovan {

struct Program;

/// Opens |name| as a user-record file (RUN_MODE 1), shows the import screen
/// and runs import_loop. A missing file fails with 53 and is never created.
void import_user_records(Program& p, const std::string& name);

/// Opens |name| as a text file (RUN_MODE 0): as lookup lines, or for
/// windows when TEXT_FORMAT is set; shows the import screen and runs
/// import_loop.
void import_text_file(Program& p, const std::string& name);

/// Clears the screen and shows the import screen for RUN_MODE.
void show_import_screen(Program& p);

/// Hands one record or line after another to the reader that RUN_MODE,
/// MSYS_FORMAT and TEXT_FORMAT select, until the source ends; a failure
/// under SKIP_ENTRY drops only that record. Returns at the end of the
/// source; Q at a pause throws BackToMenu.
void import_loop(Program& p, ImportSource& source);

}  // namespace plovan
