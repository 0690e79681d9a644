#pragma once
// The source file of an import (file 1), as import_loop hands it to the
// reader of its format.

#include <memory>

#include "platform/file_system.h"
#include "platform/text_reader.h"

namespace plovan {

/// The open source file of one import; closing it is destroying it.
struct ImportSource {
  std::unique_ptr<File> file;         // user records, and Tovak and MSYS windows
  std::unique_ptr<TextReader> lines;  // lookup lines
  bool ended = false;                 // a record or window read reached the end

  /// The end-of-file test at the top of every pass.
  bool at_end() const { return lines ? lines->at_end() : ended; }
};

}  // namespace plovan
