#pragma once
// The error screen: one message line on row 24, a 4-second wait that a key
// cuts short, then the menu (the caller's loop shows it).

#include "platform/failure.h"

namespace plovan {

struct Program;

/// Shows the error screen for error |number|: the general line followed by
/// the first WP file the end of a job could not write, or the directory it
/// could not make durable (p.job_end), the capacity message when RUN_MODE
/// is 3, "Cant find " and CURRENT_FILE_NAME for 52 and 53, the general line
/// otherwise.
void show_error_screen(Program& p, int number);

/// As show_error_screen for |f|'s number, but a temporary file that could
/// not be removed (|f| is the failure of its removal) is named after the
/// general line.
void show_error_screen(Program& p, const Failure& f);

}  // namespace plovan
