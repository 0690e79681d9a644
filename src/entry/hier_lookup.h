#pragma once
// Completing a home board's callsign to its hierarchical address from
// HIER_CACHE or the lookup file.

namespace plovan {

struct Program;

/// Changes p.entry.Q in place: to "Q~", the address and one blank when
/// found; unchanged when not found but it holds "."; empty (after the
/// rejection line) otherwise. Writes its lookup lines. A failure (such as an
/// empty lookup file) is raised for the caller's armed response.
void lookup_hier_address(Program& p);

}  // namespace plovan
