#pragma once
// The line reader of the Tovak and MSYS text files: lines taken in windows
// of raw bytes from TEXT_POSITION, each line with its own line end.

namespace plovan {

struct Program;
struct ImportSource;

/// The longest line a window holds, line end included.
inline constexpr int kTextWindow = 200;

/// Steps TEXT_POSITION over SOURCE_LINE and takes the next line, up to and
/// including its line feed, into SOURCE_LINE; true when there was one. A
/// window without a line feed that reaches the end of the file ends the
/// import (the bytes after the last line feed are ignored); a line longer
/// than a window is stepped over up to its line feed and gives no line.
bool next_text_line(Program& p, ImportSource& source);

}  // namespace plovan
