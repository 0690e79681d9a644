#include "plovan/run.h"

#include <new>

#include "plovan/menu.h"
#include "shell/error_screen.h"
#include "shell/parameters.h"
#include "shell/program.h"

namespace plovan {

int run_program(Program& p) {
  try {
    read_parameters(p);
  } catch (const Failure& f) {
    show_error_screen(p, f);
  }
  for (;;) {
    bool more = true;
    // The one place that catches what ends a job from the menu.
    try {
      more = main_menu(p);
    } catch (const Failure& f) {
      show_error_screen(p, f);
    } catch (const std::bad_alloc&) {
      show_error_screen(p, error::kOutOfMemory);
    } catch (const BackToMenu&) {
      // Q at a pause: the menu follows.
    }
    if (!more) return 0;
  }
}

}  // namespace plovan
