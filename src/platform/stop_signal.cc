#include "platform/stop_signal.h"

namespace plovan {

namespace {

// The one global of the program: a signal handler may do no more than set it.
volatile std::sig_atomic_t g_stop_signal = 0;

}  // namespace

void note_stop_signal(int signal_number) { g_stop_signal = signal_number; }

void clear_stop_signal() { g_stop_signal = 0; }

void check_stop_signal() {
  if (g_stop_signal != 0) throw StopRequested{static_cast<int>(g_stop_signal)};
}

}  // namespace plovan
