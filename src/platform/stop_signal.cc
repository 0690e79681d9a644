#include "platform/stop_signal.h"

#include <iterator>

namespace plovan {

namespace {

// One of the program's two globals (the other counts SIGIO for the watch of
// the lookup file, file_watch.cc): a signal handler may do no more than set it.
volatile std::sig_atomic_t g_stop_signal = 0;

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ};

}  // namespace

StopSignals::StopSignals() {
  static_assert(std::size(kStopSignals) == std::tuple_size_v<decltype(saved_)>);
  clear_stop_signal();
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    struct sigaction action {};
    action.sa_handler = note_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a wait wakes at once
    sigaction(kStopSignals[i], &action, &saved_[i]);
  }
  installed_ = true;
}

void StopSignals::restore() {
  if (installed_) {
    installed_ = false;
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) sigaction(kStopSignals[i], &saved_[i], nullptr);
  }
}

void note_stop_signal(int signal_number) { g_stop_signal = signal_number; }

void clear_stop_signal() { g_stop_signal = 0; }

void check_stop_signal() {
  if (g_stop_signal != 0) throw StopRequested{static_cast<int>(g_stop_signal)};
}

}  // namespace plovan
