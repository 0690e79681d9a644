#include "exchange/message_lines.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/posix_file_system.h"
#include "platform/stop_signal.h"

namespace plovan::wp {

namespace {

constexpr std::size_t kBlock = std::size_t{64} * 1024;

class StandardInput : public File {
 public:
  std::int64_t length() override { throw Failure{error::kBadFileMode}; }
  std::size_t read_at(std::int64_t, char* out, std::size_t n) override {
    std::size_t done = 0;
    while (done < n) {
      ssize_t got = ::read(0, out + done, n - done);
      if (got < 0) {
        // A stop signal wakes the read: a message that never ends stops.
        if (errno == EINTR) {
          check_stop_signal();
          continue;
        }
        throw Failure{error_number_for_errno(errno), "-", Call::kRead};
      }
      if (got == 0) break;
      done += static_cast<std::size_t>(got);
    }
    return done;
  }
  void write_at(std::int64_t, std::string_view) override { throw Failure{error::kBadFileMode}; }
  void truncate(std::int64_t) override { throw Failure{error::kBadFileMode}; }
  std::int64_t stored_length() override { throw Failure{error::kBadFileMode}; }
  void sync() override {}  // nothing is written to it
};

}  // namespace

std::unique_ptr<File> standard_input() { return std::make_unique<StandardInput>(); }

MessageLines::MessageLines(std::unique_ptr<File> file) : file_(std::move(file)) {}

bool MessageLines::fill() {
  if (ended_) return false;
  check_stop_signal();  // a line of many blocks is no reason to wait

  block_.resize(kBlock);
  std::size_t got = file_->read_at(position_, block_.data(), kBlock);
  block_.resize(got);
  // Looked for once in the block, not in each of its lines.
  block_holds_ctrl_z_ = block_.find('\x1a') != std::string::npos;
  at_ = 0;
  position_ += static_cast<std::int64_t>(got);
  if (got == 0) ended_ = true;
  return got > 0;
}

namespace {

// The line end's CR is no part of the line, but is kept where the line is
// too long: |kept| then holds only the line's first bytes.
void drop_cr(std::string_view& kept, std::size_t& length) {
  if (!kept.empty() && kept.back() == '\r' && length <= MessageLines::kMaxLine + 1) {
    kept.remove_suffix(1);
    --length;
  }
}

}  // namespace

bool MessageLines::next(std::string_view& line, bool& too_long) {
  // Most lines end in the block read: seen where they lie, not copied.
  if (std::size_t lf = block_.find('\n', at_); lf != std::string::npos) {
    std::size_t length = lf - at_;
    line = std::string_view(block_).substr(at_, std::min(length, kMaxLine + 1));
    at_ = lf + 1;
    drop_cr(line, length);
    too_long = length > kMaxLine;
    may_hold_ctrl_z_ = block_holds_ctrl_z_;
    return true;
  }
  if (!next(carried_, too_long)) return false;
  line = carried_;
  return true;
}

bool MessageLines::next(std::string& line, bool& too_long) {
  may_hold_ctrl_z_ = true;  // its pieces may lie in several blocks
  line.clear();
  too_long = false;
  std::size_t length = 0;  // of the whole line, also beyond what is kept
  bool any = false;
  for (;;) {
    if (at_ >= block_.size() && !fill()) break;
    any = true;
    std::size_t lf = block_.find('\n', at_);
    std::size_t end = lf == std::string::npos ? block_.size() : lf;
    std::size_t piece = end - at_;
    if (line.size() <= kMaxLine) line.append(block_, at_, std::min(piece, kMaxLine + 1 - line.size()));
    length += piece;
    at_ = end;
    if (lf != std::string::npos) {
      ++at_;
      break;
    }
  }
  if (!any) return false;
  std::string_view kept = line;
  drop_cr(kept, length);
  line.resize(kept.size());
  too_long = length > kMaxLine;
  return true;
}

}  // namespace plovan::wp
