#pragma once
// For the unit tests and the fuzz targets: user-file records built field by
// field.

#include <cstdint>
#include <string>
#include <vector>

namespace plovan::testing {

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
std::string user_record_bytes(const TestUser& u);

/// The records of |users|, one after the other.
std::string user_file(const std::vector<TestUser>& users);

}  // namespace plovan::testing
