#pragma once
// The one SSID rule: a callsign with a "-" suffix loses it up to its last
// letter, as the readers clean a C~ field.

#include <string>
#include <string_view>
#include <utility>

namespace plovan {

/// A C~ field without its "-" suffix: when it holds "-", trailing characters
/// of code 64 or less are removed and one blank is appended; otherwise it is
/// returned unchanged.
std::string strip_ssid(const std::string& c_field);

/// Callsign |call| by the same rule ("VE3RPT-1" gives "VE3RPT", "N0CALL-B"
/// stays); a hierarchical address loses the SSID of its first element only
/// ("W1BBS-1.#NEB.MA" gives "W1BBS.#NEB.MA").
std::string without_ssid(std::string_view call);
/// without_ssid(|call|) in its two pieces, not joined: the first element
/// without its SSID, and the rest of |call| from its first ".".
std::pair<std::string_view, std::string_view> without_ssid_pieces(std::string_view call);

}  // namespace plovan
