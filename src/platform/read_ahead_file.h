#pragma once
// A source file read in large blocks: an import takes its records and
// windows one small read after another, which this answers from memory.

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace plovan {

class ReadAheadFile : public File {
 public:
  static constexpr std::size_t kBlock = std::size_t{64} * 1024;

  explicit ReadAheadFile(std::unique_ptr<File> file) : file_(std::move(file)) {}

  std::int64_t length() override { return file_->length(); }
  /// Answers from the block held when it covers the range, else reads the
  /// block that starts at |pos|.
  std::size_t read_at(std::int64_t pos, char* out, std::size_t n) override;
  /// Source files are only read; a write is an access they were not opened for.
  void write_at(std::int64_t, std::string_view) override { throw Failure{error::kBadFileMode}; }
  void truncate(std::int64_t) override { throw Failure{error::kBadFileMode}; }
  std::int64_t stored_length() override { return file_->stored_length(); }
  void sync() override { throw Failure{error::kBadFileMode}; }

 private:
  std::unique_ptr<File> file_;
  std::string block_;
  std::int64_t block_at_ = -1;
};

}  // namespace plovan
