#pragma once
// The real terminal face of the console (ncurses). Only its .cc sees curses.
// The screen model is painted at the top left in light grey on black, each
// byte as its code-page-437 glyph; at 24 rows the status row stays in view.
// The key waits end the program through StopRequested on Ctrl-C, Ctrl-\,
// SIGTERM, SIGHUP, SIGQUIT, SIGPIPE or SIGXFSZ; Ctrl-Z and SIGTSTP suspend
// it with the terminal given back. While the window is smaller than 80x24
// a notice stands in the screen's place, and a key ends the program
// (StopRequested with kTerminalTooSmall).

#include <memory>

#include "platform/console.h"

namespace plovan {

class TerminalConsole : public Console {
 public:
  /// Takes over the terminal. Raises std::runtime_error with a one-line
  /// reason when there is no usable terminal.
  TerminalConsole();
  ~TerminalConsole() override;

  Keystroke read_key() override;
  /// Paints (when the screen changed) at most every few tens of milliseconds,
  /// and looks at the keyboard at most every millisecond (at the first poll
  /// after a key wait always).
  std::optional<Keystroke> poll_key() override;
  void wait_for_key_or(double seconds) override;
  void bell() override;
  void tone() override;
  void show() override;

  /// Gives the terminal back; safe to call more than once.
  void restore();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace plovan
