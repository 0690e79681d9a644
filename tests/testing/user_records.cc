/*
 * Builds 96-byte user records from counted text areas and low-byte-first numbers laid over filler,
 * and joins them without separators.
 */
#include "testing/user_records.h"

namespace plovan::testing {

std::string user_record_bytes(const TestUser& u) {
  std::string b(96, '\xA5');
  auto text = [&](std::size_t at, std::size_t width, const std::string& value, int count) {
    // The count is taken before the cut: with -1, eight characters in a width of 6 store 8 but
    // keep six.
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
  // Low byte first: 0x01020304 becomes 04 03 02 01.
  for (int i = 0; i < 4; ++i) b[64 + i] = static_cast<char>((stamp >> (8 * i)) & 0xFF);
  return b;
}

std::string user_file(const std::vector<TestUser>& users) {
  std::string out;
  for (const TestUser& u : users) out += user_record_bytes(u);
  return out;
}

}  // namespace plovan::testing
