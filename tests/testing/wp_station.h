#pragma once
// For the plovan-wp tests: the demo station of examples/station in memory,
// and a plovan-wp command line run on a memory file system.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "plovan_wp/command_line.h"
#include "testing/memory_file_system.h"
#include "testing/test_clock.h"

namespace plovan::testing {

/// The bytes of the demo station's file |name| in examples/station.
inline std::string demo_station_file(const std::string& name) {
  std::ifstream in(std::string(PLOVAN_SOURCE_DIR) + "/examples/station/" + name, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

/// The demo station's files (PARMS.ZQ, sources, MERGE\, an empty WP\) in |fs|.
inline void put_demo_station(MemoryFileSystem& fs) {
  fs.add_directory("WP");
  for (const char* name : {"PARMS.ZQ", "USER.ZQ", "HLOOKUP.ZQ", "TOVAK.TXT", "MSYS.TXT", "KORVID.REJ"})
    fs.put(name, demo_station_file(name));
  for (const char* name : {"0C.WP", "1W.WP", "3K.WP"})
    fs.put(std::string("MERGE\\") + name, demo_station_file(std::string("MERGE/") + name));
}

/// What a plovan-wp command line gave.
struct WpResult {
  int status = 0;
  std::string out;
  std::string err;
  /// The lines of standard output.
  std::vector<std::string> lines() const {
    std::vector<std::string> v;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
  }
};

/// Runs plovan-wp with |words| on |fs|; -C is refused.
inline WpResult run_wp(MemoryFileSystem& fs, const std::vector<std::string>& words) {
  std::ostringstream out;
  std::ostringstream err;
  WpResult r;
  r.status =
      wp::run_command_line(words, fs, test_clock(), out, err, [](const std::string&) { return false; });
  r.out = out.str();
  r.err = err.str();
  return r;
}

/// Every file of |fs| with its content, to compare two file systems.
inline std::vector<std::pair<std::string, std::string>> all_files(const MemoryFileSystem& fs) {
  std::vector<std::pair<std::string, std::string>> v;
  for (const std::string& name : fs.names()) v.emplace_back(name, fs.content(name));
  return v;
}

}  // namespace plovan::testing
