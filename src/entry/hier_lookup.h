#pragma once
// Completing a home board's callsign to its hierarchical address from
// HIER_CACHE or the lookup file.

#include <optional>
#include <string>
#include <string_view>

namespace plovan {

struct Program;

/// The line of a home board that no lookup completes.
inline constexpr std::string_view kNoHierAddress = "Rejected   no hier.address on file";

/// Changes p.entry.Q in place: to "Q~", the address and one blank when
/// found; unchanged when not found but it holds "."; empty (after the
/// rejection line) otherwise. Writes its lookup lines. A failure (such as an
/// empty lookup file) is raised for the caller's armed response.
void lookup_hier_address(Program& p);

/// The address of board |board| (its callsign, any case) from HIER_CACHE
/// or the lookup file, as lookup_hier_address finds it, but without a line
/// on the screen, a file made or a failure: nothing when neither knows it
/// or the lookup file is missing, empty or unreadable.
std::optional<std::string> find_hier_address(Program& p, std::string_view board);

}  // namespace plovan
