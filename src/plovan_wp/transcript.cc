/*
 * Carries the lines of a run to an output stream, a time-stamped log, or both. A line is converted
 * in buffer_ and goes to the log first; the newline is added after that, for the output alone,
 * since log_line writes its own. The streams are borrowed, so they must live until stop or the
 * next start.
 */
#include "plovan_wp/transcript.h"

#include <algorithm>
#include <ctime>

#include "platform/cp437.h"

namespace plovan::wp {

void append_shown(std::string& out, std::string_view bytes, bool raw) {
  if (raw || std::all_of(bytes.begin(), bytes.end(), [](char b) { return b >= 32 && b < 127; })) {
    out += bytes;
    return;
  }
  for (char byte : bytes) {
    auto b = static_cast<unsigned char>(byte);
    if (b >= 32 && b < 127) {
      out.push_back(byte);
      continue;
    }
    // UTF-8 needs one, two or three bytes by the size of the code point: U+00E9 takes two, C3 A9,
    // and U+2592 takes three, E2 96 92.
    char32_t g = cp437_glyph(b);
    if (g < 0x80) {
      out.push_back(static_cast<char>(g));
    } else if (g < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (g >> 6)));
      out.push_back(static_cast<char>(0x80 | (g & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (g >> 12)));
      out.push_back(static_cast<char>(0x80 | ((g >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (g & 0x3F)));
    }
  }
}

void Transcript::start(std::ostream* out, std::ostream* log, bool raw) {
  out_ = out;
  log_ = log;
  raw_ = raw;
}

void Transcript::stop() {
  out_ = nullptr;
  log_ = nullptr;
}

void Transcript::line(std::string_view text) {
  if (out_ == nullptr && log_ == nullptr) return;
  buffer_.clear();
  append_shown(buffer_, text, raw_);
  log_line(buffer_);
  buffer_ += '\n';
  if (out_ != nullptr) out_->write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
}

void Transcript::summary(std::ostream& out, std::string_view text) {
  out << text << '\n';
  log_line(text);
}

void Transcript::log_line(std::string_view text) {
  if (log_ != nullptr) *log_ << iso_time_now() << ' ' << text << '\n';
}

std::string iso_time_now() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[40];
  // When the text does not fit, strftime returns 0 and the stamp stays empty, which the size check
  // below allows for.
  std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
  std::string stamp(text, n);
  // %z gives +0100; the extended form of the date wants +01:00.
  if (stamp.size() >= 5) stamp.insert(stamp.size() - 2, ":");
  return stamp;
}

}  // namespace plovan::wp
