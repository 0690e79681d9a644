#include "plovan_wp/transcript.h"

#include <cstdio>
#include <ios>
#include <streambuf>

#include "platform/cp437.h"
#include "platform/text.h"

namespace plovan::wp {

std::size_t append_shown(std::string& out, std::string_view bytes, bool raw) {
  if (raw) {
    out += bytes;
    return utf8_characters(bytes);
  }
  if (printable_ascii(bytes)) {
    out += bytes;
    return bytes.size();
  }
  for (char byte : bytes) {
    auto b = static_cast<unsigned char>(byte);
    if (b >= 32 && b < 127) {
      out.push_back(byte);
      continue;
    }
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
  return bytes.size();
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
  // Most lines go out as they stand: straight into the stream's buffer,
  // with no copy of their own.
  if (log_ == nullptr && (raw_ || printable_ascii(text))) return put_line(*out_, text);
  buffer_.clear();
  append_shown(buffer_, text, raw_);
  log_line(buffer_);
  buffer_ += '\n';
  if (out_ != nullptr) out_->write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
}

void Transcript::put_line(std::ostream& out, std::string_view text) {
  // What write does: nothing on a failed stream, a short write fails it.
  std::ostream::sentry ready(out);
  if (!ready) return;
  std::streambuf& buffer = *out.rdbuf();
  auto size = static_cast<std::streamsize>(text.size());
  if (buffer.sputn(text.data(), size) != size || buffer.sputc('\n') == std::char_traits<char>::eof())
    out.setstate(std::ios_base::badbit);
}

void Transcript::summary(std::ostream& out, std::string_view text) {
  out << text << '\n';
  log_line(text);
}

void Transcript::log_line(std::string_view text) {
  if (log_ == nullptr) return;
  // Most lines come within the second of the line before: its stamp again.
  CalendarTime now = clock_.local_now();
  if (stamp_.empty() || !(now == stamped_)) {
    stamp_ = iso_time(now);
    stamped_ = now;
  }
  log_buffer_.assign(stamp_);
  log_buffer_ += ' ';
  log_buffer_ += text;
  log_buffer_ += '\n';
  log_->write(log_buffer_.data(), static_cast<std::streamsize>(log_buffer_.size()));
}

std::string iso_time_now(const Clock& clock) { return iso_time(clock.local_now()); }

std::string iso_time(const CalendarTime& t) {
  long offset = t.utc_offset < 0 ? -t.utc_offset : t.utc_offset;
  // A log stamps every line: a time of the usual widths is put together
  // digit by digit, as the form below writes it.
  auto fits = [](long value, long most) { return value >= 0 && value <= most; };
  if (fits(t.year, 9999) && fits(t.month, 99) && fits(t.day, 99) && fits(t.hour, 99) && fits(t.minute, 99) &&
      fits(t.second, 99) && fits(offset / 3600, 99)) {
    std::string text = "0000-00-00T00:00:00+00:00";
    auto put = [&](std::size_t at, long value, int digits) {
      for (int i = digits - 1; i >= 0; --i, value /= 10)
        text[at + static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
    };
    put(0, t.year, 4);
    put(5, t.month, 2);
    put(8, t.day, 2);
    put(11, t.hour, 2);
    put(14, t.minute, 2);
    put(17, t.second, 2);
    text[19] = t.utc_offset < 0 ? '-' : '+';
    put(20, offset / 3600, 2);
    put(23, offset / 60 % 60, 2);
    return text;
  }
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", t.year, t.month, t.day,
                t.hour, t.minute, t.second, t.utc_offset < 0 ? '-' : '+', offset / 3600, offset / 60 % 60);
  return text;
}

}  // namespace plovan::wp
