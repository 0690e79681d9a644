#pragma once
// Reads a text file line by line, as DOS text files are read: a line ends
// at CR LF, a lone CR or a lone LF (none of them is part of the line); a
// Ctrl-Z (code 26) ends the file; a last line without a line end is read
// whole.

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace plovan {

class TextReader {
 public:
  explicit TextReader(std::unique_ptr<File> file);
  /// True when no further line can be read.
  bool at_end();
  /// The next line, without its line end; raises error 62 past the end.
  std::string read_line();

 private:
  bool fill();
  std::unique_ptr<File> file_;
  std::string buffer_;
  std::size_t next_ = 0;
  std::int64_t position_ = 0;
  bool ended_ = false;  // a Ctrl-Z was met or the file has no more bytes
};

}  // namespace plovan
