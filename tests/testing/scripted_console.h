#pragma once
// The test face of the console: keys and typed lines are queued beforehand;
// the screen is open to assertions. Running out of input ends the run with
// ScriptEnded, so a test never hangs.

#include <deque>
#include <string>
#include <vector>

#include "platform/console.h"

namespace plovan {

/// Thrown when the program waits for a key or a line the script lacks.
struct ScriptEnded {};

class ScriptedConsole : public Console {
 public:
  /// Queues keystrokes, one per character.
  void keys(const std::string& keys);
  /// Queues one keystroke (a key without a character among them).
  void key(Keystroke key);
  /// Queues a typed line (without its Enter), taken whole by the next
  /// read_line. Keys queued by keys() and key() are taken by a read_line
  /// too, key by key, through the line editor.
  void line(const std::string& text);
  /// A key that the |n|-th poll from now (1 = the next poll) finds waiting.
  /// Polls see only these; queued keys are for the waits.
  void key_at_poll(int n, Keystroke key);
  void key_at_poll(int n, char key) { key_at_poll(n, Keystroke{key}); }

  Keystroke read_key() override;
  std::optional<Keystroke> poll_key() override;
  std::string read_line() override;
  void wait_for_key_or(double seconds) override;

  /// Every wait_for_key_or, in seconds.
  const std::vector<double>& waits() const { return waits_; }
  int polls() const { return polls_; }
  bool input_left() const { return !input_.empty(); }

 private:
  struct Input {
    bool is_line;
    std::string text;  // a line
    Keystroke key;     // a keystroke
  };
  struct Delayed {
    int poll;
    Keystroke key;
  };
  std::deque<Input> input_;
  std::vector<Delayed> delayed_;
  std::vector<double> waits_;
  int polls_ = 0;
};

}  // namespace plovan
