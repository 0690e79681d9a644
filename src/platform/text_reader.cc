#include "platform/text_reader.h"

#include "platform/stop_signal.h"
#include "platform/text.h"

namespace plovan {

namespace {
constexpr std::size_t kChunk = std::size_t{64} * 1024;
constexpr char kCtrlZ = 26;
}  // namespace

TextReader::TextReader(std::unique_ptr<File> file) : file_(std::move(file)) {}

bool TextReader::fill() {
  if (ended_) return false;
  // A file that never ends (or a very long line) is read on only while
  // nobody asked the program to stop.
  check_stop_signal();
  if (next_ > 0) {
    buffer_.erase(0, next_);
    scanned_ -= next_;
    next_ = 0;
  }
  std::size_t old = buffer_.size();
  // Read into a chunk of its own and appended: the buffer grown by a whole
  // chunk would be blanked first, 64 KiB for every small WP file read.
  if (!chunk_) chunk_ = std::make_unique_for_overwrite<char[]>(kChunk);
  std::size_t got = file_->read_at(position_, chunk_.get(), kChunk);
  buffer_.append(chunk_.get(), got);
  position_ += static_cast<std::int64_t>(got);
  std::size_t z = buffer_.find(kCtrlZ, old);
  if (z != std::string::npos) {
    buffer_.resize(z);
    ended_ = true;
  }
  if (got == 0) ended_ = true;
  return buffer_.size() > old;
}

bool TextReader::find_line() {
  while (!found_) {
    std::size_t end = line_break_at(buffer_, scanned_);
    if (end == std::string::npos) {
      scanned_ = buffer_.size();
      if (scanned_ - next_ > kLongestLine) {
        dropping_ = true;  // nothing of it is kept
        next_ = scanned_;
      }
      if (fill()) continue;
      if (dropping_ || next_ >= buffer_.size()) return false;
      line_end_ = buffer_.size();
      found_ = true;
      break;
    }
    // A CR at the very end of the buffer may be followed by the LF of the
    // next chunk.
    if (buffer_[end] == '\r' && end + 1 == buffer_.size() && !ended_) {
      scanned_ = end;
      fill();
      continue;
    }
    if (dropping_ || end - next_ > kLongestLine) {
      dropping_ = false;
      next_ = end + 1;
      if (buffer_[end] == '\r' && next_ < buffer_.size() && buffer_[next_] == '\n') ++next_;
      scanned_ = next_;
      continue;
    }
    line_end_ = end;
    found_ = true;
  }
  return true;
}

std::string TextReader::read_line() {
  std::string line;
  read_line(line);
  return line;
}

void TextReader::read_line(std::string& line) {
  if (!find_line()) throw Failure{error::kInputPastEnd};
  found_ = false;
  line.assign(buffer_, next_, line_end_ - next_);
  next_ = line_end_;
  if (next_ < buffer_.size()) {
    ++next_;
    if (buffer_[line_end_] == '\r' && next_ < buffer_.size() && buffer_[next_] == '\n') ++next_;
  }
  scanned_ = next_;
}

}  // namespace plovan
