#pragma once
// The 25x80 text screen of the program, as a model: cells, cursor and the
// rules for writing, line ends, wrapping and scrolling. It knows no terminal;
// a console face paints it.

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace plovan {

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;
  static constexpr int kStatusRow = 25;
  static constexpr int kScrollRows = 24;

  Screen();

  /// Writes |text| at the cursor. A text longer than the columns left on the
  /// row is preceded by a line end unless the cursor is in column 1; a
  /// character beyond column 80 is preceded by a line end.
  void write(std::string_view text);
  /// write() followed by a line end.
  void write_line(std::string_view text);
  /// write() of each piece in turn; at once when they all fit in the
  /// columns left, as they then do one after the other.
  void write_pieces(std::initializer_list<std::string_view> pieces);
  /// Column 1 of the next row; on row 24 and on the status row it goes to
  /// row 24 and scrolls rows 1 to 24 up by one.
  void line_end();
  /// Writes a number in the screen's number form: a blank or minus sign
  /// before the digits, one blank after them.
  void write_number(long long value);
  /// A number in that form, formed in |room|.
  struct NumberText {
    char room[24];
    std::size_t length = 0;
    std::string_view text() const { return {room, length}; }
  };
  static NumberText number_text(long long value);
  /// Puts the cursor at |row|, |col| (1-based; clamped to the screen).
  void locate(int row, int col);
  /// Blanks rows 1 to 24 and puts the cursor at row 1, column 1; the status
  /// row keeps its content.
  void clear();
  /// Blanks the cell at |row|, |col| and puts the cursor there (a typed
  /// character taken back).
  void rub_out(int row, int col);

  int row() const { return row_; }
  int col() const { return col_; }
  /// The byte in |row|, |col| (1-based).
  std::uint8_t cell(int row, int col) const { return line(row)[col - 1]; }
  /// The 80 bytes of |row| (1-based).
  std::string row_text(int row) const;
  /// The 80 bytes of |row| (1-based), as they stand until the next change.
  std::string_view row_bytes(int row) const {
    const auto& r = line(row);
    return {reinterpret_cast<const char*>(r.data()), r.size()};
  }
  /// How often rows 1 to 24 have scrolled up.
  std::uint64_t scrolls() const { return scrolls_; }
  /// Called with the row (1 to 24) that a line end leaves, before the cursor
  /// moves on or the rows scroll: a face without a terminal writes it out.
  /// |wrapped| when the screen ended the row itself (a text too long for
  /// it), not the program's line end: the text goes on in the next row.
  using RowFinished = std::function<void(const Screen&, int row, bool wrapped)>;
  void on_row_finished(RowFinished listener) { row_finished_ = std::move(listener); }

  /// Counts every change; a face repaints only when it has moved.
  std::uint64_t version() const { return version_; }
  /// The bell was sounded this many times.
  int bells() const { return bells_; }
  void count_bell() { ++bells_; }

  /// The column at which a text of |length| characters starts when centred
  /// (40 - length/2 rounded half to even); it may be below 1.
  static int centring_column(int length);

 private:
  using Row = std::array<std::uint8_t, kCols>;
  void scroll_up();
  // The cells of |row| (1-based): rows 1 to 24 scroll as a ring from top_
  // on, so a scroll moves no cells.
  Row& line(int row) { return cells_[row > kScrollRows ? row - 1 : (top_ + row - 1) % kScrollRows]; }
  const Row& line(int row) const {
    return cells_[row > kScrollRows ? row - 1 : (top_ + row - 1) % kScrollRows];
  }

  std::array<Row, kRows> cells_;
  int top_ = 0;  // the cells of row 1
  int row_ = 1;
  int col_ = 1;
  std::uint64_t version_ = 0;
  std::uint64_t scrolls_ = 0;
  int bells_ = 0;
  // A line end, the program's own or, with |wrapped|, the screen's.
  void next_row(bool wrapped);
  RowFinished row_finished_;
};

}  // namespace plovan
