#include "importers/user_record.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "importers/import_source.h"
#include "importers/strip_ssid.h"
#include "importers/wp_date.h"
#include "platform/text.h"
#include "shell/program.h"
#include "wpdb/filing.h"

namespace plovan {

namespace {

// Offsets of the fields the import uses; each text field is a count byte
// followed by its area.
constexpr std::size_t kCallAt = 4, kCallWidth = 6;
constexpr std::size_t kNameAt = 14, kNameWidth = 20;
constexpr std::size_t kBoardAt = 35, kBoardWidth = 6;
constexpr std::size_t kZipAt = 46, kZipWidth = 10;
constexpr std::size_t kFlagsAt = 59;
constexpr std::size_t kStampAt = 64;

using Bytes = std::array<std::uint8_t, UserRecord::kSize>;

std::string text_field(const Bytes& b, std::size_t at, std::size_t width) {
  std::size_t n = std::min<std::size_t>(b[at], width);
  return std::string(reinterpret_cast<const char*>(b.data()) + at + 1, n);
}

// |f| becomes |tag|, |value| and one blank, assigned in place.
// Blanks up to the next print zone (columns 1, 15, 29, 43, 57), a whole zone
// on from a zone start; past the last zone, the next line.
void next_print_zone(Screen& s) {
  constexpr int kZone = 14;
  constexpr int kLastZone = 57;
  int next = ((s.col() - 1) / kZone + 1) * kZone + 1;
  if (next > kLastZone) {
    s.line_end();
    return;
  }
  s.write(std::string(static_cast<std::size_t>(next - s.col()), ' '));
}

}  // namespace

UserRecord decode_user_record(std::string_view bytes) {
  Bytes b{};
  // One block copy; a short record's missing bytes stay 0.
  std::memcpy(b.data(), bytes.data(), std::min(bytes.size(), b.size()));
  UserRecord r;
  r.call_count = b[kCallAt];
  r.USER_CALL = text_field(b, kCallAt, kCallWidth);
  r.USER_NAME = text_field(b, kNameAt, kNameWidth);
  r.HOME_BOARD = text_field(b, kBoardAt, kBoardWidth);
  r.USER_ZIP = text_field(b, kZipAt, kZipWidth);
  r.USER_FLAGS = static_cast<std::int16_t>(b[kFlagsAt] | b[kFlagsAt + 1] << 8);
  r.DATE_STAMP = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(b[kStampAt]) | static_cast<std::uint32_t>(b[kStampAt + 1]) << 8 |
      static_cast<std::uint32_t>(b[kStampAt + 2]) << 16 | static_cast<std::uint32_t>(b[kStampAt + 3]) << 24);
  return r;
}

bool user_record_flagged(std::int16_t flags) {
  // The board's own test, from the top bit down: only the bits of 64 and
  // 32 count, and 512 or more always counts as flagged.
  int w = flags;
  if (w >= 256) w -= 256;
  if (w >= 128) w -= 128;
  if (w >= 64) return true;
  return w >= 32;
}

bool take_user_record(Program& p, const UserRecord& r) {
  Screen& s = p.screen();
  WpEntry& e = p.entry;
  form_field(e.C, "C~", r.USER_CALL);
  if (r.call_count == 0) return false;
  if (!has_digit(e.C)) {
    s.write_line("");
    s.write_line("Rejected " + e.C);
    return false;
  }
  e.C = strip_ssid(e.C);
  form_field(e.N, "N~", r.USER_NAME);
  form_field(e.Q, "Q~", r.HOME_BOARD);
  if (!has_digit(e.Q)) {
    s.write_line("");
    s.write("Rejected " + e.Q);
    next_print_zone(s);
    s.write(e.C);
    next_print_zone(s);
    s.write_line(e.Q == "Q~ " ? "No QTH data" : "Poor QTH data");
    return false;
  }
  form_field(e.Z, "Z~", r.USER_ZIP);
  form_field(e.O, "O~", wp_date_from_stamp(r.DATE_STAMP));
  if (user_record_flagged(r.USER_FLAGS)) return false;
  if (e.Z == "Z~ ") e.Z.clear();
  if (e.N == "N~ ") e.N.clear();
  e.E.clear();
  e.L.clear();
  return true;
}

void read_user_record(Program& p, ImportSource& source) {
  ++p.USER_RECORD_NO;
  std::array<char, UserRecord::kSize> bytes;  // only the bytes read are looked at
  std::int64_t at = static_cast<std::int64_t>(UserRecord::kSize) * (p.USER_RECORD_NO - 1);
  std::size_t got = source.file->read_at(at, bytes.data(), bytes.size());
  if (got > 0) ++p.tally.taken;  // the read past the last record takes nothing
  if (got < UserRecord::kSize) source.ended = true;
  if (take_user_record(p, decode_user_record(std::string_view(bytes.data(), got)))) {
    file_entry(p);
  } else {
    finish_entry(p);
  }
}

}  // namespace plovan
