/*
 * Loads the terminfo entry TERM names, asks it for the cursor-addressing string and gives each way
 * this can fail its own one-line reason.
 */
#include "platform/terminal_probe.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>

namespace plovan {

std::string terminal_unusable_reason() {
  const char* name = std::getenv("TERM");
  if (name == nullptr || *name == '\0') return "TERM is not set";
  std::string type = name;
  int err = 0;
  // Because err is passed, setupterm returns on failure instead of printing a message and exiting.
  if (setupterm(name, STDOUT_FILENO, &err) != OK) {
    if (err == -1) return "no terminfo database for the terminal type '" + type + "' (TERM)";
    return "unknown terminal type '" + type + "' (TERM)";
  }
  const char* cup = tigetstr(const_cast<char*>("cup"));
  // terminfo answers (char*)-1 for a name that is not a string capability.
  bool addressable =
      cup != nullptr && cup != reinterpret_cast<const char*>(-1);  // NOLINT(performance-no-int-to-ptr)
  // Tested before this call, since del_curterm frees the strings cup may point into.
  del_curterm(cur_term);
  if (!addressable) return "the terminal type '" + type + "' (TERM) cannot address the cursor";
  return "";
}

}  // namespace plovan
