/*
 * Turns a failure at start-up or in a job into an error screen followed by the menu.
 */
#include "plovan/run.h"

#include "plovan/menu.h"
#include "shell/error_screen.h"
#include "shell/parameters.h"
#include "shell/program.h"

namespace plovan {

int run_program(Program& p) {
  try {
    read_parameters(p);
  } catch (const Failure& f) {
    show_error_screen(p, f.number);
  }
  for (;;) {
    // Stays true when an exception cuts main_menu short, so the loop goes on.
    bool more = true;
    try {
      run_to_error_screen(p, [&] { more = main_menu(p); });
    } catch (const BackToMenu&) {
      // Q at a pause: the menu follows.
    }
    if (!more) return 0;
  }
}

}  // namespace plovan
