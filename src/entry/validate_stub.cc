// Placeholder until entry validation lands.
#include "entry/validate.h"
#include "shell/program.h"

namespace plovan {

void validate_entry(Program& p, std::string& line) {
  line += ' ';
  p.arm(Response::ERROR_SCREEN);
}

}  // namespace plovan
