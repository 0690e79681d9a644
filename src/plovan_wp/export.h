#pragma once
// The entries that export sends to a neighbour board: each line on file
// that the merge would take (judged by validate_entry) and that has a
// six-digit date, narrowed by date and by the home board's address.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "plovan_wp/wp_database.h"

namespace plovan {
struct Program;
}

namespace plovan::wp {

struct ExportSelection {
  std::optional<double> since;  // the date test's reading of the first day kept
  bool only_ha = false;         // only home boards with a hierarchical address
};

/// Calls |take| with each line of the WP file text |wp_text| that |s|
/// selects, in the order of the file, and its entry as validate_entry made
/// it. Every line that begins with "C~" is judged by validate_entry (its
/// rejection lines go to p's screen); a rejected one, or one without a
/// six-digit date, is left out.
void select_entries(Program& p, std::string_view wp_text, const ExportSelection& s,
                    const std::function<void(const WpLine&, const WpEntry&)>& take);

/// The update lines of |wp_text| that |s| selects, with type |type|, each
/// ended by |line_end|, appended to |out|; returns how many.
long long export_update_lines(Program& p, std::string_view wp_text, const ExportSelection& s, char type,
                              std::string_view line_end, std::string& out);

}  // namespace plovan::wp
