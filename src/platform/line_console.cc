#include "platform/line_console.h"

#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plovan {

std::string_view trimmed_row(const Screen& s, int row) {
  std::string_view text = s.row_bytes(row);
  // Most of a row is the blanks after its text: they are passed over
  // sixteen at a time where the machine can, else eight.
  std::size_t end = text.size();
#if defined(__SSE2__)
  const __m128i blanks = _mm_set1_epi8(' ');
  for (; end >= 16; end -= 16) {
    __m128i sixteen;
    std::memcpy(&sixteen, text.data() + end - 16, 16);
    auto others = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, blanks))) & 0xFFFFu;
    if (others != 0) return text.substr(0, end - 16 + static_cast<std::size_t>(std::bit_width(others)));
  }
#endif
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
