/*
 * Feeds scripted input to the program: one queue holds keys and whole lines in order for the
 * blocking reads, a separate list holds keys that fall due by poll count.
 */
#include "testing/scripted_console.h"

namespace plovan {

void ScriptedConsole::keys(const std::string& keys) {
  for (char c : keys) key(Keystroke{c});
}

void ScriptedConsole::key(Keystroke key) { input_.push_back({false, {}, key}); }

void ScriptedConsole::line(const std::string& text) { input_.push_back({true, text, {}}); }

// With two polls made, n = 1 stores 3, which the next poll reaches because it counts before it
// looks.
void ScriptedConsole::key_at_poll(int n, Keystroke key) { delayed_.push_back({polls_ + n, key}); }

Keystroke ScriptedConsole::read_key() {
  // A line at the front also ends the script, and stays queued.
  if (input_.empty() || input_.front().is_line) throw ScriptEnded{};
  Keystroke key = input_.front().key;
  input_.pop_front();
  return key;
}

std::optional<Keystroke> ScriptedConsole::poll_key() {
  ++polls_;
  for (auto it = delayed_.begin(); it != delayed_.end(); ++it) {
    if (it->poll <= polls_) {
      Keystroke key = it->key;
      delayed_.erase(it);
      return key;
    }
  }
  return std::nullopt;
}

std::string ScriptedConsole::read_line() {
  if (input_.empty()) throw ScriptEnded{};
  if (!input_.front().is_line) return Console::read_line();
  std::string text = input_.front().text;
  input_.pop_front();
  echo_typed(text);
  return text;
}

void ScriptedConsole::wait_for_key_or(double seconds) { waits_.push_back(seconds); }

}  // namespace plovan
