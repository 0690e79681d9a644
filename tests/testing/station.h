#pragma once
// For the import tests: a small station on a TestProgram (WP directory,
// lookup file, settings).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "testing/test_program.h"
#include "testing/user_records.h"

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
