#pragma once
// For tests: a fresh Program on a scripted console and an in-memory file
// system, with helpers to read the screen.

#include <functional>
#include <string>

#include "shell/program.h"
#include "testing/memory_file_system.h"
#include "testing/scripted_console.h"
#include "testing/test_clock.h"
#include "wpdb/wp_job.h"

namespace plovan::testing {

struct TestProgram {
  explicit TestProgram(Paths paths = Paths::kFast) : p(console, fs, test_clock(), paths) {}
  ScriptedConsole console;
  MemoryFileSystem fs;
  Program p;

  Screen& screen() { return console.screen(); }
  /// Row |row| with its trailing blanks removed.
  std::string row(int row) const {
    std::string text = console.screen().row_text(row);
    std::size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? "" : text.substr(0, end + 1);
  }
  /// The whole screen as 25 lines of 80 characters.
  std::string dump() const {
    std::string out;
    for (int r = 1; r <= Screen::kRows; ++r) out += console.screen().row_text(r) + "\n";
    return out;
  }
};

/// Runs |work| as the programs run a job (run_wp_job, its file work begun
/// at once): the WP files it changes are written at its end, and what ends
/// it is raised after that.
inline void in_job(Program& p, const std::function<void()>& work) {
  run_wp_job(p, [&](Program& job) {
    begin_file_work(job);
    work();
  });
}

}  // namespace plovan::testing
