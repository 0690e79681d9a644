/*
 * Reads the settings once and then repeats the main menu, turning failures into error screens,
 * until the menu returns false.
 */
#include "shell/run.h"

#include <new>

#include "shell/error_screen.h"
#include "shell/menu.h"
#include "shell/parameters.h"
#include "shell/program.h"

namespace plovan {

int run_program(Program& p) {
  try {
    read_parameters(p);
  } catch (const Failure& f) {
    // A failed read does not end the program: the menu starts with the settings reached so far.
    show_error_screen(p, f.number);
  }
  for (;;) {
    try {
      if (!main_menu(p)) return 0;
    } catch (const BackToMenu&) {
      // Q at a pause: the menu follows.
    } catch (const Failure& f) {
      show_error_screen(p, f.number);
    } catch (const UnremovedTemporary& t) {
      show_error_screen(p, t.number);
    } catch (const std::bad_alloc&) {
      show_error_screen(p, error::kOutOfMemory);
    }
  }
}

}  // namespace plovan
