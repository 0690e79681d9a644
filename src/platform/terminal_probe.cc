#include "platform/terminal_probe.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>

namespace plovan {

std::string terminal_unusable_reason() {
  const char* name = std::getenv("TERM");
  if (name == nullptr || *name == '\0') return "TERM is not set, so the terminal type is unknown";
  std::string type = name;
  int err = 0;
  if (setupterm(name, STDOUT_FILENO, &err) != OK) {
    if (err == -1) return "no terminal description database found for TERM '" + type + "'";
    return "the terminal type '" + type + "' named by TERM is not known or cannot be used";
  }
  const char* cup = tigetstr(const_cast<char*>("cup"));
  bool addressable = cup != nullptr && cup != reinterpret_cast<const char*>(-1);
  del_curterm(cur_term);
  if (!addressable) return "the terminal type '" + type + "' named by TERM cannot address the cursor";
  return "";
}

}  // namespace plovan
