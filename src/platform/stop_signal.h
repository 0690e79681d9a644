#pragma once
// The stop signals (Ctrl-C, SIGTERM, SIGHUP, SIGQUIT): a handler notes the
// signal, and every wait and every long read looks at the note, so that the
// program ends between two file operations within a fraction of a second.

#include <array>
#include <csignal>

namespace plovan {

/// Thrown from a key wait or a source read when the operator asked the
/// program to end: by a stop signal, or by a key pressed while the terminal
/// is too small to show the screen (kTerminalTooSmall). It is not a
/// numbered failure: no error response takes it; it unwinds to main, after
/// the job in progress has written what it changed.
struct StopRequested {
  int signal_number;  // or kTerminalTooSmall
};

/// No signal: a key at a terminal too small to show the screen.
inline constexpr int kTerminalTooSmall = 0;

/// Notes |signal_number|; all a signal handler may do.
void note_stop_signal(int signal_number);

/// Forgets a noted signal (when the terminal is taken over afresh).
void clear_stop_signal();

/// Raises StopRequested when a stop signal was noted.
void check_stop_signal();

/// Installs note_stop_signal for the stop signals (SIGINT, SIGTERM, SIGHUP,
/// SIGQUIT, and SIGPIPE and SIGXFSZ, which would end the program at once)
/// for as long as it lives, and puts the old handlers back after. The
/// handlers do not restart interrupted calls, so a wait wakes at once.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals() { restore(); }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  /// Puts the old handlers back; safe to call more than once.
  void restore();

 private:
  bool installed_ = false;
  std::array<struct sigaction, 6> saved_{};
};

}  // namespace plovan
