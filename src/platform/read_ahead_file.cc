#include "platform/read_ahead_file.h"

#include <algorithm>
#include <cstring>

namespace plovan {

std::size_t ReadAheadFile::read_at(std::int64_t pos, char* out, std::size_t n) {
  auto covered = [&] {
    if (block_at_ < 0 || pos < block_at_) return false;
    std::size_t offset = static_cast<std::size_t>(pos - block_at_);
    // A short block ends at the end of the file: what lies past it is not there.
    return offset + n <= block_.size() || block_.size() < kBlock;
  };
  if (!covered()) {
    block_.resize(std::max(n, kBlock));
    block_.resize(file_->read_at(pos, block_.data(), block_.size()));
    block_at_ = pos;
  }
  std::size_t offset = static_cast<std::size_t>(pos - block_at_);
  if (offset >= block_.size()) return 0;
  std::size_t got = std::min(n, block_.size() - offset);
  std::memcpy(out, block_.data() + offset, got);
  return got;
}

}  // namespace plovan
