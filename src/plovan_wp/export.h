#pragma once
// The entries that export sends to a neighbour board: each line on file
// that the merge would take and that has a six-digit date, narrowed by date
// and by the home board's address.

#include <optional>
#include <string>
#include <string_view>

#include "exchange/line_origins.h"
#include "wpdb/wp_database.h"

namespace plovan::wp {

/// What the peers' limits did to the update lines of an export.
struct ExportLimits {
  long long names_cut = 0;    // a name over 12 characters, cut to 12
  long long qths_cut = 0;     // a QTH over 30 characters, cut to 30
  long long short_calls = 0;  // left out: a callsign under 3 characters
  long long long_homes = 0;   // left out: a home board over 40 characters
  long long long_zips = 0;    // left out: a ZIP over 8 characters
  long long came_from = 0;    // left out: the neighbour's own lines, not sent back to it
  /// One line for standard error, "" when nothing was cut or left out.
  std::string said() const;
};

/// Where the lines go: the neighbour board (empty: not known) and the
/// records of where the lines filed from the neighbours came from.
struct ExportTo {
  std::string board;                     // its callsign, as origin_key gives it
  const LineOrigins* origins = nullptr;  // none: every line takes the rule of today
};

/// The update lines of |wp_text| that |s| selects, with type |type| (0:
/// the type the line came with when |to|'s records remember it, else what
/// the entry's data says, update_type_of with |this_board|), each ended by
/// |line_end|, appended to |out|; returns how many. A line the peers would
/// drop is left out and one they would cut is cut, and a line that came
/// from |to|'s board is left out, as |limits| counts.
long long export_update_lines(std::string_view wp_text, const EntrySelection& s, char type,
                              std::string_view line_end, std::string& out, ExportLimits& limits,
                              std::string_view this_board = {}, const ExportTo& to = {});

}  // namespace plovan::wp
