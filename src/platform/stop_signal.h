#pragma once
// The operator's or the system's request to end the program (Ctrl-C,
// SIGTERM, SIGHUP). A handler only notes the signal; the key waits and polls
// of the console faces turn it into StopRequested, so a run ends between two
// entries and never inside a write.

#include <array>
#include <csignal>

namespace plovan {

/// Thrown from a key wait or poll when a stop signal has arrived. It is not
/// a numbered failure: no error response takes it; it unwinds to main.
struct StopRequested {
  int signal_number;
};

/// Installs the handlers for as long as it lives and puts the old ones back
/// after. Handlers do not restart interrupted calls, so a wait wakes at once.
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
  std::array<struct sigaction, 3> saved_{};  // SIGINT, SIGTERM, SIGHUP
};

/// The stop signal noted so far, or 0.
int pending_stop_signal();

/// Raises StopRequested when a stop signal has been noted.
void check_stop();

}  // namespace plovan
