#pragma once
// The one face the program talks to: the screen model plus the keyboard,
// the bell, the tone and the timed wait. Faces: the real terminal and the
// scripted console of the tests.

#include <optional>
#include <string>

#include "platform/screen.h"
#include "platform/stop_signal.h"
#include "platform/text.h"

namespace plovan {

class Console {
 public:
  virtual ~Console() = default;

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

  /// Waits for one keystroke and yields its byte, not shown and not
  /// upper-cased.
  virtual char read_key() = 0;
  /// The next waiting keystroke, or nothing; never waits.
  virtual std::optional<char> poll_key() = 0;
  /// Reads a typed line, echoed from the cursor; Enter is shown as a line
  /// end and is not part of the result.
  virtual std::string read_line() = 0;
  /// Waits up to |seconds|; a key ends the wait early and stays unread.
  virtual void wait_for_key_or(double seconds) = 0;
  /// The console bell (character 7).
  virtual void bell() { screen_.count_bell(); }
  /// The 1000 Hz tone of the merge's end; a short bell on a terminal.
  virtual void tone() { ++tones_; }

  int tones() const { return tones_; }

 protected:
  /// Shows |text| as typed at the cursor, then the line end of Enter.
  void echo_typed(const std::string& text);

 private:
  Screen screen_;
  int tones_ = 0;
};

}  // namespace plovan
