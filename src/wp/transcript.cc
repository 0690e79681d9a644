/*
 * Sends the lines of a run to one or two streams, the log copy stamped with the time. The streams
 * stay the caller's and must outlive their use here, up to stop or the next start.
 */
#include "wp/transcript.h"

#include <ctime>

namespace plovan::wp {

void Transcript::start(std::ostream* out, std::ostream* log, Shown shown) {
  out_ = out;
  log_ = log;
  shown_ = std::move(shown);
}

void Transcript::stop() {
  out_ = nullptr;
  log_ = nullptr;
}

void Transcript::line(std::string_view text) {
  // Must come before the call of shown_: until the first start it is empty, and calling an empty
  // std::function throws.
  if (out_ == nullptr && log_ == nullptr) return;
  std::string shown = shown_(text);
  if (out_ != nullptr) *out_ << shown << '\n';
  log_line(shown);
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
  std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
  std::string stamp(text, n);
  // %z gives +0100; the extended form of the date wants +01:00.
  if (stamp.size() >= 5) stamp.insert(stamp.size() - 2, ":");
  return stamp;
}

}  // namespace plovan::wp
