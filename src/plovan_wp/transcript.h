#pragma once
// Where the lines of a run go: standard output, a log file with a time
// stamp on every line, or nowhere before a run starts.

#include <ostream>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace plovan::wp {

/// Appends |bytes| to |out| as they are written out: the code page 437
/// characters in UTF-8, or with |raw| the bytes themselves. Returns the
/// characters appended: one a byte, or with |raw| the bytes' own in UTF-8.
std::size_t append_shown(std::string& out, std::string_view bytes, bool raw);

class Transcript {
 public:
  /// The log's time stamps come from |clock|.
  explicit Transcript(const Clock& clock) : clock_(clock) {}
  /// From now on every line goes to |out| unless it is null, and to |log|
  /// unless it is null, each as append_shown gives it.
  void start(std::ostream* out, std::ostream* log, bool raw);
  /// Writes one line out.
  void line(std::string_view text);
  /// Writes |text| to |out| even when the lines are not shown there (the
  /// summary), and to the log.
  void summary(std::ostream& out, std::string_view text);
  /// Some line goes out: to |out| or to the log.
  bool read() const { return out_ != nullptr || log_ != nullptr; }
  /// Lines go nowhere again.
  void stop();

 private:
  void log_line(std::string_view text);
  // |text| and a line end to |out|, as one write would put them.
  static void put_line(std::ostream& out, std::string_view text);
  const Clock& clock_;
  std::ostream* out_ = nullptr;
  std::ostream* log_ = nullptr;
  bool raw_ = false;
  std::string buffer_;
  // The log's stamp of the moment last stamped, and the line it begins.
  CalendarTime stamped_{};
  std::string stamp_;
  std::string log_buffer_;
};

/// Now by |clock|'s local time in ISO 8601 form, such as
/// 2026-12-24T08:40:07+01:00.
std::string iso_time_now(const Clock& clock);
/// Moment |t| in that form.
std::string iso_time(const CalendarTime& t);

}  // namespace plovan::wp
