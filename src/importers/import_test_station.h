#pragma once
// For the import tests: a small station on a TestProgram (WP directory,
// lookup file, settings) and user records built field by field.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "shell/test_program.h"

namespace plovan::testing {

inline const std::string kWpDir = "C:\\ZQ\\WP\\";
inline const std::string kLookupFile = "C:\\ZQ\\HLOOKUP.ZQ";
inline const std::string kUserFile = "C:\\ZQ\\USER.ZQ";

/// The WP file of the station for the last character |last| of a callsign
/// (SMALL capacity format).
inline std::string wp_file(char last) { return kWpDir + "0" + last + ".WP"; }

/// A parameter file naming the station's WP directory and files.
inline const std::string kParms =
    ";zqwpag_dir = C:\\ZQ\\WP\\\r\nUSER_FILE = C:\\ZQ\\USER.ZQ\r\n"
    "H_LOOKUP_FILE = C:\\ZQ\\HLOOKUP.ZQ\r\n";

/// Settings as PARMS.ZQ would give them, and a lookup file that knows N0XYZ
/// and W1ABC.
inline void set_up_station(TestProgram& t) {
  t.p.ZQWPAG_DIR = kWpDir;
  t.p.WP_FILE_SIZE = 32000;
  t.p.WP_FILE_TYPE = "S";
  t.p.H_LOOKUP_FILE = kLookupFile;
  t.p.USER_FILE = kUserFile;
  t.fs.add_directory(kWpDir);
  t.fs.put(kLookupFile, "N0XYZ    .#ABC.DE.USA.NA\r\nW1ABC    .#NEB.MA.USA.NA\r\n");
}

/// One user record; a count of -1 stands for the length of the text.
struct TestUser {
  std::string call;
  std::string name;
  std::string board;
  std::string zip;
  std::int16_t flags = 0;
  std::int32_t stamp = 176731200;  // 15 March 1992
  int call_count = -1;
  int name_count = -1;
  int board_count = -1;
  int zip_count = -1;
};

/// The 96 bytes of |u|. Bytes the import does not use, and the rest of each
/// text area, hold filler, so that a field read at a wrong offset shows.
inline std::string user_record_bytes(const TestUser& u) {
  std::string b(96, '\xA5');
  auto text = [&](std::size_t at, std::size_t width, const std::string& value, int count) {
    b[at] = static_cast<char>(count < 0 ? static_cast<int>(value.size()) : count);
    std::string area = value.substr(0, width);
    area.resize(width, '#');
    b.replace(at + 1, width, area);
  };
  text(4, 6, u.call, u.call_count);
  text(14, 20, u.name, u.name_count);
  text(35, 6, u.board, u.board_count);
  text(46, 10, u.zip, u.zip_count);
  auto flags = static_cast<std::uint16_t>(u.flags);
  b[59] = static_cast<char>(flags & 0xFF);
  b[60] = static_cast<char>(flags >> 8);
  auto stamp = static_cast<std::uint32_t>(u.stamp);
  for (int i = 0; i < 4; ++i) b[64 + i] = static_cast<char>((stamp >> (8 * i)) & 0xFF);
  return b;
}

inline std::string user_file(const std::vector<TestUser>& users) {
  std::string out;
  for (const TestUser& u : users) out += user_record_bytes(u);
  return out;
}

/// The rows 1 to 24 that start with |prefix|, in order.
inline std::vector<std::string> rows_starting(const TestProgram& t, const std::string& prefix) {
  std::vector<std::string> out;
  for (int r = 1; r <= 24; ++r) {
    std::string row = t.row(r);
    if (row.compare(0, prefix.size(), prefix) == 0) out.push_back(row);
  }
  return out;
}

}  // namespace plovan::testing
