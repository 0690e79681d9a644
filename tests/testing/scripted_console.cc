#include "testing/scripted_console.h"

namespace plovan {

void ScriptedConsole::keys(const std::string& keys) {
  for (char c : keys) input_.push_back({false, std::string(1, c)});
}

void ScriptedConsole::line(const std::string& text) { input_.push_back({true, text}); }

void ScriptedConsole::key_at_poll(int n, char key) { delayed_.push_back({polls_ + n, key}); }

char ScriptedConsole::read_key() {
  if (input_.empty() || input_.front().is_line) throw ScriptEnded{};
  char c = input_.front().text[0];
  input_.pop_front();
  return c;
}

std::optional<char> ScriptedConsole::poll_key() {
  ++polls_;
  for (auto it = delayed_.begin(); it != delayed_.end(); ++it) {
    if (it->poll <= polls_) {
      char c = it->key;
      delayed_.erase(it);
      return c;
    }
  }
  return std::nullopt;
}

std::string ScriptedConsole::read_line() {
  if (input_.empty() || !input_.front().is_line) throw ScriptEnded{};
  std::string text = input_.front().text;
  input_.pop_front();
  echo_typed(text);
  return text;
}

void ScriptedConsole::wait_for_key_or(double seconds) { waits_.push_back(seconds); }

}  // namespace plovan
