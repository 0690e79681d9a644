#pragma once
// The one face the program talks to: the screen model plus the keyboard,
// the bell, the tone and the timed wait. Faces: the real terminal and the
// scripted console of the tests.

#include <functional>
#include <optional>
#include <string>

#include "platform/screen.h"
#include "platform/stop_signal.h"
#include "platform/text.h"

namespace plovan {

/// One keystroke: the byte of the character it typed, or none for a key that
/// types no character (a cursor, function, editing or keypad key).
struct Keystroke {
  static constexpr char kEnter = 13;
  static constexpr char kBackspace = 8;

  std::optional<char> byte;

  /// The key as a choice: its byte upper-cased (a to z only). A key without
  /// a character gives 0, which names no choice anywhere.
  char choice() const { return byte ? upper_key(*byte) : '\0'; }
};

class Console {
 public:
  virtual ~Console() = default;

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

  /// Waits for one keystroke, not shown.
  virtual Keystroke read_key() = 0;
  /// The next waiting keystroke, or nothing; never waits.
  virtual std::optional<Keystroke> poll_key() = 0;
  /// Reads a typed line with the line editor (keys from read_key): each
  /// typed character is shown at the cursor as a text of its own;
  /// Backspace takes the last one back from the text and from the screen,
  /// across rows; a key without a character does nothing; Enter is shown as
  /// a line end and is not part of the result.
  virtual std::string read_line() {
    return edit_line([this] { return read_key(); });
  }
  /// Waits up to |seconds|; a key ends the wait early and stays unread.
  virtual void wait_for_key_or(double seconds) = 0;
  /// The console bell (character 7).
  virtual void bell() { screen_.count_bell(); }
  /// The 1000 Hz tone of the merge's end; a short bell on a terminal.
  virtual void tone() { ++tones_; }
  /// Brings what the operator sees up to date with the screen model now
  /// (a face that paints only while it waits for keys paints here).
  virtual void show() {}

  int tones() const { return tones_; }

 protected:
  /// The line editor of read_line over the keys |next_key| yields.
  std::string edit_line(const std::function<Keystroke()>& next_key);
  /// Shows |text| as typed at the cursor, then the line end of Enter (a line
  /// answered before it was asked for).
  void echo_typed(const std::string& text);

 private:
  Screen screen_;
  int tones_ = 0;
};

}  // namespace plovan
