#include "platform/screen.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace plovan {

Screen::Screen() {
  for (auto& r : cells_) r.fill(' ');
}

void Screen::write(std::string_view text) {
  int left = kCols - col_ + 1;
  if (static_cast<int>(text.size()) > left && col_ != 1) next_row(true);
  // A character beyond column 80 goes to the next row: the text is copied
  // a row's part at a time.
  while (!text.empty()) {
    if (col_ > kCols) next_row(true);
    std::size_t n = std::min(text.size(), static_cast<std::size_t>(kCols - col_ + 1));
    std::memcpy(line(row_).data() + col_ - 1, text.data(), n);
    col_ += static_cast<int>(n);
    text.remove_prefix(n);
  }
  ++version_;
}

void Screen::write_pieces(std::initializer_list<std::string_view> pieces) {
  std::size_t length = 0;
  for (std::string_view piece : pieces) length += piece.size();
  int left = kCols - col_ + 1;
  if (length > static_cast<std::size_t>(left)) {
    for (std::string_view piece : pieces) write(piece);
    return;
  }
  std::uint8_t* at = line(row_).data() + col_ - 1;
  for (std::string_view piece : pieces) {
    if (piece.empty()) continue;
    std::memcpy(at, piece.data(), piece.size());
    at += piece.size();
  }
  col_ += static_cast<int>(length);
  ++version_;
}

void Screen::write_line(std::string_view text) {
  write(text);
  line_end();
}

void Screen::line_end() { next_row(false); }

void Screen::next_row(bool wrapped) {
  if (row_finished_ && row_ <= kScrollRows) row_finished_(*this, row_, wrapped);
  if (row_ >= kScrollRows) {
    row_ = kScrollRows;
    scroll_up();
  } else {
    ++row_;
  }
  col_ = 1;
  ++version_;
}

void Screen::scroll_up() {
  top_ = (top_ + 1) % kScrollRows;
  line(kScrollRows).fill(' ');
  ++scrolls_;
}

Screen::NumberText Screen::number_text(long long value) {
  // A blank where a minus sign would be, the digits, a blank: formed in
  // place, as every entry's count is written.
  NumberText n;
  char* at = n.room;
  if (value >= 0) *at++ = ' ';
  at = std::to_chars(at, n.room + sizeof n.room - 1, value).ptr;
  *at++ = ' ';
  n.length = static_cast<std::size_t>(at - n.room);
  return n;
}

void Screen::write_number(long long value) { write(number_text(value).text()); }

void Screen::locate(int row, int col) {
  row_ = row < 1 ? 1 : (row > kRows ? kRows : row);
  col_ = col < 1 ? 1 : (col > kCols ? kCols : col);
}

void Screen::clear() {
  for (int r = 0; r < kScrollRows; ++r) cells_[r].fill(' ');
  top_ = 0;
  row_ = 1;
  col_ = 1;
  ++version_;
}

void Screen::rub_out(int row, int col) {
  locate(row, col);
  line(row_)[col_ - 1] = ' ';
  ++version_;
}

std::string Screen::row_text(int row) const { return std::string(row_bytes(row)); }

int Screen::centring_column(int length) {
  // 40 - n/2 with halves to even: only odd n gives a half.
  int twice = 80 - length;  // twice the exact column
  if (twice % 2 == 0) return twice / 2;
  int lower = (twice - 1) / 2;  // twice is odd, so this is the floor of the half
  return lower % 2 == 0 ? lower : lower + 1;
}

}  // namespace plovan
