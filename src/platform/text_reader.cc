#include "platform/text_reader.h"

namespace plovan {

namespace {
constexpr std::size_t kChunk = std::size_t{64} * 1024;
constexpr char kCtrlZ = 26;
}  // namespace

TextReader::TextReader(std::unique_ptr<File> file) : file_(std::move(file)) {}

bool TextReader::fill() {
  if (ended_) return false;
  if (next_ > 0) {
    buffer_.erase(0, next_);
    next_ = 0;
  }
  std::size_t old = buffer_.size();
  buffer_.resize(old + kChunk);
  std::size_t got = file_->read_at(position_, buffer_.data() + old, kChunk);
  buffer_.resize(old + got);
  position_ += static_cast<std::int64_t>(got);
  std::size_t z = buffer_.find(kCtrlZ, old);
  if (z != std::string::npos) {
    buffer_.resize(z);
    ended_ = true;
  }
  if (got == 0) ended_ = true;
  return got > 0;
}

bool TextReader::at_end() {
  while (next_ >= buffer_.size()) {
    if (!fill()) return next_ >= buffer_.size();
  }
  return false;
}

std::string TextReader::read_line() {
  if (at_end()) throw Failure{error::kInputPastEnd};
  for (;;) {
    std::size_t end = buffer_.find_first_of("\r\n", next_);
    if (end == std::string::npos) {
      if (fill()) continue;
      std::string line = buffer_.substr(next_);
      next_ = buffer_.size();
      return line;
    }
    // A CR at the very end of the buffer may be followed by the LF of the
    // next chunk.
    if (buffer_[end] == '\r' && end + 1 == buffer_.size() && !ended_) {
      fill();
      continue;
    }
    std::string line = buffer_.substr(next_, end - next_);
    next_ = end + 1;
    if (buffer_[end] == '\r' && next_ < buffer_.size() && buffer_[next_] == '\n') ++next_;
    return line;
  }
}

}  // namespace plovan
