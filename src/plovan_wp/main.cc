// plovan-wp: the command-line companion of plovan. Wires the real file
// system and the standard streams to one command of the table.
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/posix_file_system.h"
#include "plovan_wp/command_line.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<std::string> words(argv + 1, argv + argc);
  try {
    plovan::PosixFileSystem fs;
    plovan::SystemClock system_clock;
    std::optional<plovan::FixedClock> fixed_clock;
    // PLOVAN_CLOCK stands the clock still, for a trial of many nights.
    if (const char* moment = std::getenv("PLOVAN_CLOCK"); moment != nullptr && *moment != '\0') {
      std::optional<plovan::CalendarTime> t = plovan::fixed_moment(moment);
      if (!t) {
        std::cerr << "plovan-wp: PLOVAN_CLOCK is not a moment YYYY-MM-DDTHH:MM (UTC): " << moment << '\n';
        return 1;
      }
      fixed_clock.emplace(*t);
    }
    const plovan::Clock& clock = fixed_clock ? static_cast<const plovan::Clock&>(*fixed_clock) : system_clock;
    return plovan::wp::run_command_line(words, fs, clock, std::cout, std::cerr,
                                        [](const std::string& dir) { return ::chdir(dir.c_str()) == 0; });
  } catch (const std::exception& e) {
    std::cerr << "plovan-wp: " << e.what() << '\n';
    return 1;
  } catch (...) {
    std::cerr << "plovan-wp: unexpected failure\n";
    return 1;
  }
}
