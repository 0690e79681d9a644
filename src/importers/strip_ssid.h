#pragma once
// The callsign clean-up shared by the readers.

#include <string>

namespace plovan {

/// A C~ field without its "-" suffix: when it holds "-", trailing characters
/// of code 64 or less are removed and one blank is appended; otherwise it is
/// returned unchanged.
std::string strip_ssid(const std::string& c_field);

}  // namespace plovan
