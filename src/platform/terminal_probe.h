#pragma once
// Whether the terminal named by TERM can carry the full screen. Kept apart
// from the console face because the terminfo header defines macros (bell,
// lines, columns) that would clash with the console's own names.

#include <string>

namespace plovan {

/// Empty when TERM names a terminal that can address the cursor; otherwise
/// a one-line reason for the operator.
std::string terminal_unusable_reason();

}  // namespace plovan
