// Wires the real terminal and the real file system to a Program.
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "platform/posix_file_system.h"
#include "platform/stop_signal.h"
#include "platform/terminal_console.h"
#include "plovan/run.h"
#include "shell/program.h"

namespace {

// "--help" and "--version" alone are answered without the terminal; every
// other command line is ignored.
bool answered_on_command_line(int argc, char** argv) {
  if (argc != 2) return false;
  std::string_view arg = argv[1];
  if (arg == "--version") {
    std::printf("plovan %s\n", PLOVAN_VERSION);
    return true;
  }
  if (arg == "--help") {
    std::printf(
        "Usage: plovan\n"
        "Builds the white-pages database of a ZQ bulletin board from the menu.\n"
        "Run it in the ZQ default directory, where PARMS.ZQ lies.\n"
        "See plovan(1); plovan-wp(1) runs the same jobs without a terminal.\n");
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (answered_on_command_line(argc, argv)) return 0;
  try {
    plovan::TerminalConsole console;
    plovan::PosixFileSystem fs;
    plovan::SystemClock clock;
    plovan::Program program(console, fs, clock);
    int status = 0;
    try {
      status = plovan::run_program(program);
    } catch (const plovan::StopRequested& stop) {
      if (stop.signal_number == plovan::kTerminalTooSmall) {
        console.restore();
        std::fprintf(stderr, "plovan: the terminal is smaller than 80 columns and 24 rows\n");
        return 1;
      }
      status = 128 + stop.signal_number;
    }
    console.restore();
    return status;
  } catch (const std::exception& e) {
    // The console's guard has given the terminal back by now.
    std::fprintf(stderr, "plovan: %s\n", e.what());
    return 1;
  } catch (...) {
    std::fprintf(stderr, "plovan: unexpected failure\n");
    return 1;
  }
}
