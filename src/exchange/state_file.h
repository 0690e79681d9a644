#pragma once
// The station's own state files beside the WP directory (WPSERVED.ST,
// WPORIGIN.ST and the like): a header line naming the file's kind and its
// version, then one record a line.

#include <functional>
#include <string_view>

namespace plovan::wp {

/// Hands each record line of state file |text| to |take| with its line
/// number (the header is line 1), without its line end (LF or CR LF);
/// empty lines are passed over. An empty |text| holds no records; a first
/// line other than |header| raises std::runtime_error saying so, and so
/// does whatever |take| raises for a line not of its form.
void for_each_state_line(std::string_view text, std::string_view header,
                         const std::function<void(int number, std::string_view line)>& take);

}  // namespace plovan::wp
