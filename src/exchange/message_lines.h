#pragma once
// The lines of a message file (commands, headers, R: lines, update lines,
// queries: every line alike) read in one pass with bounded memory: blocks
// of 64 KB, one line at a time, a line over 255 bytes passed over whole
// without being held.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace plovan::wp {

class MessageLines {
 public:
  /// The longest line (without its line end) that is read.
  static constexpr std::size_t kMaxLine = 255;

  /// Reads |file| from its first byte on, in order; only read_at is used,
  /// so a stream (standard input) serves as well as a file.
  explicit MessageLines(std::unique_ptr<File> file);

  /// The next line into |line|, without its line end (LF, or CR LF); false
  /// at the end of the source. |too_long| tells that the line was over
  /// kMaxLine bytes: |line| then holds only its first bytes.
  bool next(std::string& line, bool& too_long);
  /// The same as a view of the line, good until the next call: of the
  /// block read when the line lies in it, else of a copy.
  bool next(std::string_view& line, bool& too_long);
  /// False when the last line read holds no Ctrl-Z (byte 26) for certain:
  /// none stands in the block it was seen in. True when it may hold one.
  bool may_hold_ctrl_z() const { return may_hold_ctrl_z_; }

 private:
  bool fill();
  std::string carried_;  // a line that did not lie in one block
  std::unique_ptr<File> file_;
  std::string block_;
  std::size_t at_ = 0;
  std::int64_t position_ = 0;
  bool ended_ = false;
  bool block_holds_ctrl_z_ = true;  // a Ctrl-Z stands somewhere in block_
  bool may_hold_ctrl_z_ = true;
};

/// A File over standard input (file descriptor 0): read_at reads on from
/// where the last read ended, whatever position it is given.
std::unique_ptr<File> standard_input();

}  // namespace plovan::wp
