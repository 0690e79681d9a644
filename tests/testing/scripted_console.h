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
  /// Queues a typed line (without its Enter).
  void line(const std::string& text);
  /// A key that the |n|-th poll from now (1 = the next poll) finds waiting.
  /// Polls see only these; queued keys are for the waits.
  void key_at_poll(int n, char key);

  char read_key() override;
  std::optional<char> poll_key() override;
  std::string read_line() override;
  void wait_for_key_or(double seconds) override;

  /// Every wait_for_key_or, in seconds.
  const std::vector<double>& waits() const { return waits_; }
  int polls() const { return polls_; }
  bool input_left() const { return !input_.empty(); }

 private:
  struct Input {
    bool is_line;
    std::string text;
  };
  struct Delayed {
    int poll;
    char key;
  };
  std::deque<Input> input_;
  std::vector<Delayed> delayed_;
  std::vector<double> waits_;
  int polls_ = 0;
};

}  // namespace plovan
