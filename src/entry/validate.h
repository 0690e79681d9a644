#pragma once
// Splitting a white-pages entry line into the fields of p.entry and judging
// its callsign and QTH.

#include <string>

namespace plovan {

struct Program;

/// Appends one blank to |line|, fills p.entry from it, sets
/// p.ENTRY_REJECTED (0 acceptable, 1 rejected) and prints the "Bad
/// callsign" and "Bad QTH" lines. Leaves ERROR_SCREEN armed.
void validate_entry(Program& p, std::string& line);

}  // namespace plovan
