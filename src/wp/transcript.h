#pragma once
// Where the lines of a run go: standard output, a log file with a time
// stamp on every line, or nowhere before a run starts.

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace plovan::wp {

class Transcript {
 public:
  using Shown = std::function<std::string(std::string_view bytes)>;
  /// From now on every line goes to |out| unless it is null, and to |log|
  /// unless it is null, each as |shown| gives it.
  void start(std::ostream* out, std::ostream* log, Shown shown);
  /// Writes one line out.
  void line(std::string_view text);
  /// Writes |text| to |out| even when the lines are not shown there (the
  /// summary), and to the log.
  void summary(std::ostream& out, std::string_view text);
  /// Lines go nowhere again.
  void stop();

 private:
  void log_line(std::string_view text);
  std::ostream* out_ = nullptr;
  std::ostream* log_ = nullptr;
  Shown shown_;
};

/// The present local time in ISO 8601 form, such as 2026-12-24T08:40:07+01:00.
std::string iso_time_now();

}  // namespace plovan::wp
