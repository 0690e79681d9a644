#pragma once
// Whose board a home board is: a board named without its address (@ N0PBB)
// completed from the lookup file, else from the board's own entry in the WP
// files as the job holds them; and this board's own identity, ZQ_SIGN with
// its lookup line, which no line from elsewhere may change.

#include <optional>
#include <string>
#include <string_view>

#include "entry/entry_reading.h"

namespace plovan {
struct Program;
}

namespace plovan::wp {

/// The entry line of board |board| (its callsign, SSID left out) whose
/// home board is itself with an address: as the job holds its WP file
/// (filed earlier in the same run too), else as on the disk. Nothing when
/// no such entry is there or its WP file cannot be read.
std::optional<std::string> board_own_entry(Program& p, std::string_view board);

/// The hierarchical address of |board|: from the lookup file (or
/// HIER_CACHE), else from its own entry in the WP files. Nothing when
/// neither knows it.
std::optional<std::string> board_address(Program& p, std::string_view board);

/// True when C~ field |c_field|'s line is in |name|, its WP file (as
/// wp_file_name gives it), as the job holds it (or as on the disk): an
/// update for it replaces, never adds.
bool entry_on_file(Program& p, const std::string& c_field, const std::string& name);

/// True when |call| (any case, an SSID left out) is this board, ZQ_SIGN.
bool is_this_board(const Program& p, std::string_view call);

}  // namespace plovan::wp
