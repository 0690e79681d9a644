// plovan-wp: the command-line companion of plovan. Wires the real file
// system and the standard streams to one command of the table.
#include <unistd.h>

#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/posix_file_system.h"
#include "plovan_wp/command_line.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<std::string> words(argv + 1, argv + argc);
  try {
    plovan::PosixFileSystem fs;
    plovan::SystemClock clock;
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
