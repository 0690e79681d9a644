#pragma once
// The whole program run: start-up, then the main menu until Q.

namespace plovan {

struct Program;

/// Reads PARMS.ZQ and runs the main menu until the operator quits; every
/// failure that reaches it shows the error screen and the menu again.
/// Returns the exit status (0).
int run_program(Program& p);

}  // namespace plovan
