// Wires the real terminal and the real file system to a Program.
#include <cstdio>
#include <stdexcept>

#include "platform/posix_file_system.h"
#include "platform/terminal_console.h"
#include "shell/program.h"
#include "shell/run.h"

int main() {
  try {
    plovan::TerminalConsole console;
    plovan::PosixFileSystem fs;
    plovan::Program program(console, fs);
    int status = 0;
    try {
      status = plovan::run_program(program);
    } catch (const plovan::StopRequested& stop) {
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
