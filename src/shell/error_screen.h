#pragma once
// The error screen: one message line on row 24, a 4-second wait that a key
// cuts short, then the menu (the caller's loop shows it).

#include <functional>
#include <optional>

namespace plovan {

struct Program;

/// Shows the error screen for error |number|: the general line followed by
/// the WP file's name when the end of a job could not write one
/// (p.unwritten.wp_file), the capacity message when RUN_MODE is 3, "Cant find " and CURRENT_FILE_NAME for 52
/// and 53, the general line otherwise.
void show_error_screen(Program& p, int number);

/// Runs |job|. When a failure ends it (a numbered failure, a temporary file
/// that stays, memory running out), shows the error screen for its number
/// and returns the number; whatever else ends |job| passes through.
std::optional<int> run_to_error_screen(Program& p, const std::function<void()>& job);

}  // namespace plovan
