#pragma once
// The bulletin board's user file: fixed 96-byte records, one per user, and
// the reader that turns a record into an entry for the WP file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plovan {

struct Program;
struct ImportSource;
struct WpEntry;

/// The fields of one user record that the import uses. Text values are the
/// first min(count, width) bytes of their area, as they stand.
struct UserRecord {
  static constexpr std::size_t kSize = 96;

  std::uint8_t call_count = 0;  // 0 marks an empty record
  std::string USER_CALL;
  std::string USER_NAME;
  std::string HOME_BOARD;
  std::string USER_ZIP;
  std::int16_t USER_FLAGS = 0;
  std::int32_t DATE_STAMP = 0;
};

/// Decodes |bytes| (little-endian, at the fixed offsets of the record);
/// bytes missing past the end of |bytes| count as zero.
UserRecord decode_user_record(std::string_view bytes);

/// True when USER_FLAGS marks the user as one to leave out of the WP files.
bool user_record_flagged(std::int16_t flags);

/// Builds p.entry from |record|, or prints the record's rejection lines (if
/// any) and returns false when the record is to be dropped.
bool take_user_record(Program& p, const UserRecord& record);

/// Reads record USER_RECORD_NO + 1 of |source| (advancing USER_RECORD_NO)
/// and files it, or drops it through finish_entry. A read that reaches past
/// the end of the file ends the import after this record.
void read_user_record(Program& p, ImportSource& source);

}  // namespace plovan
