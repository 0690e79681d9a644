#pragma once
// Reads a text file line by line, as DOS text files are read: a line ends
// at CR LF, a lone CR or a lone LF (none of them is part of the line); a
// Ctrl-Z (code 26) ends the file; a last line without a line end is read
// whole. A line longer than kLongestLine is dropped up to its line end, so
// memory stays bounded whatever the file; each byte is looked at once.

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace plovan {

class TextReader {
 public:
  /// No line the program uses comes near this; longer ones are not lines.
  static constexpr std::size_t kLongestLine = std::size_t{1} << 20;

  explicit TextReader(std::unique_ptr<File> file);
  /// True when no further line can be read.
  bool at_end() { return !find_line(); }
  /// The next line, without its line end; raises error 62 past the end.
  std::string read_line();
  /// The same into |line|, whose storage a reader of many lines keeps.
  void read_line(std::string& line);

 private:
  bool fill();
  bool find_line();
  std::unique_ptr<File> file_;
  std::string buffer_;
  std::unique_ptr<char[]> chunk_;  // what one read brings, before it joins buffer_
  std::size_t next_ = 0;           // where the next line begins
  std::size_t scanned_ = 0;        // from next_ to here there is no line end
  std::size_t line_end_ = 0;       // of the line found (buffer_.size() for the last)
  bool found_ = false;             // a whole line lies at next_
  bool dropping_ = false;          // within a line too long to keep
  std::int64_t position_ = 0;
  bool ended_ = false;  // a Ctrl-Z was met or the file has no more bytes
};

}  // namespace plovan
