#include "platform/line_console.h"

#include <cstdint>
#include <cstring>

namespace plovan {

std::string_view trimmed_row(const Screen& s, int row) {
  std::string_view text = s.row_bytes(row);
  // Most of a row is the blanks after its text: they are passed over eight
  // at a time.
  std::size_t end = text.size();
  constexpr std::uint64_t kBlanks = 0x2020202020202020;
  for (std::uint64_t eight = 0; end >= 8; end -= 8) {
    std::memcpy(&eight, text.data() + end - 8, 8);
    if (eight != kBlanks) break;
  }
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

RowTap::RowTap(Screen& screen, Sink sink) : screen_(screen), sink_(std::move(sink)) {
  screen_.on_row_finished([this](const Screen& s, int row, bool wrapped) { finished(s, row, wrapped); });
}

void RowTap::finished(const Screen& s, int row, bool wrapped) {
  fresh_row_ = row < Screen::kScrollRows ? row + 1 : Screen::kScrollRows;
  if (wrapped) {
    // Up to the cursor: the blanks written there are the line's.
    wrapped_ += s.row_bytes(row).substr(0, static_cast<std::size_t>(s.col() - 1));
    return;
  }
  if (!muted_) {
    if (wrapped_.empty()) {
      sink_(trimmed_row(s, row));
    } else {
      // The last row joins the earlier ones in place: a long line makes no
      // string of its own.
      wrapped_ += trimmed_row(s, row);
      sink_(wrapped_);
    }
  }
  wrapped_.clear();
}

void RowTap::flush() {
  if (fresh_row_ == 0) return;
  std::string last = wrapped_ + std::string(trimmed_row(screen_, fresh_row_));
  wrapped_.clear();
  if (!last.empty()) sink_(last);
  fresh_row_ = 0;
}

LineConsole::LineConsole(RowTap::Sink sink) : tap_(screen(), std::move(sink)) {}

Keystroke LineConsole::read_key() {
  check_stop_signal();
  return Keystroke{'Q'};
}

std::optional<Keystroke> LineConsole::poll_key() {
  check_stop_signal();
  return std::nullopt;
}

std::string LineConsole::read_line() {
  check_stop_signal();
  std::string text = "Q";
  tap_.mute(true);
  echo_typed(text);
  tap_.mute(false);
  return text;
}

void LineConsole::wait_for_key_or(double /*seconds*/) { check_stop_signal(); }

}  // namespace plovan
