#pragma once
// The path prompt shared by the merge and the reject re-check.

#include <optional>
#include <string>
#include <string_view>

namespace plovan {

struct Program;

/// Blanks the status row, names the WP directory on row 21, shows |prompt|
/// from row 25 column 8 (too long for the row, so it stands on row 24) and
/// reads the typed path into INPUT_PATH, taken as typed, and gives it.
/// Nothing when the answer is "Q" alone.
std::optional<std::string> ask_input_path(Program& p, std::string_view prompt);

}  // namespace plovan
