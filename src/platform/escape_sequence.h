#pragma once
// The escape sequences a terminal sends for a key the terminal library does
// not know (a modified cursor key, a function key missing from terminfo):
// the bytes after Esc that make one keystroke together.

#include <string_view>

namespace plovan {

/// Whether a byte |first| after an Esc begins an escape sequence ("[" or
/// "O"); any other byte is a key of its own after an Esc pressed alone.
inline bool begins_escape_sequence(char first) { return first == '[' || first == 'O'; }

/// Whether |tail|, the bytes after the Esc so far, is a whole escape
/// sequence: "O" and one byte; "[[" and one byte (a function key of the
/// Linux console); "[" and parameter bytes up to a final byte ("@" to "~").
/// A byte that can stand in no sequence ends it too.
inline bool escape_sequence_whole(std::string_view tail) {
  if (tail.size() < 2) return false;
  unsigned char last = static_cast<unsigned char>(tail.back());
  if (last < 0x20 || last > 0x7e) return true;
  if (tail[0] == 'O') return true;
  if (tail[1] == '[') return tail.size() >= 3;
  return last >= 0x40;
}

}  // namespace plovan
