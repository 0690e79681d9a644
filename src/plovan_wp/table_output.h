#pragma once
// The output forms of the reading commands: readable columns, CSV (RFC
// 4180) and JSON, all from one table of texts.

#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "plovan_wp/command.h"
#include "wpdb/wp_database.h"

namespace plovan::wp {

enum class Format { kColumns, kCsv, kJson };

/// The check of --format columns|csv|json: a usage failure for any other.
void check_format(std::string_view name, const std::string& value);
/// --format of |args| (columns when absent).
Format take_format(const Args& args);

/// The check of a date option YYMMDD: a text that is not a day of the
/// calendar is a usage failure.
void check_date(std::string_view name, const std::string& value);
/// The check of a count of days: up to five digits, or a usage failure.
void check_days(std::string_view name, const std::string& days);
/// Date option |name| of |args| as its date_order.
std::optional<double> take_date(const Args& args, std::string_view name);

/// A table: its column names (the keys of CSV and JSON) and rows of texts
/// as they are written out (see Context::shown). The cells' texts are kept
/// one after the other, each after its length and width, in blocks that
/// never move once filled: no string a cell, no copy of the rows as they
/// grow.
class Table {
 public:
  /// Set before the first cell is added: the cells fill its columns.
  std::vector<std::string> columns;
  /// Columns written right-aligned in the readable form.
  std::vector<bool> numeric;

  /// Adds the next cell of the last row (a new row after a full one):
  /// |text| as it is written out.
  void add(std::string_view text);
  /// Adds a whole row, its cells |bytes| as |c| shows them.
  void add_shown_row(const Context& c, std::initializer_list<std::string_view> bytes);
  /// How many whole rows the table holds.
  std::size_t rows() const { return columns.empty() ? 0 : cells_ / columns.size(); }
  /// The characters of the widest cell of each column (the names left out).
  const std::vector<std::size_t>& widths() const { return widths_; }
  /// The bytes of the longest row's texts.
  std::size_t longest_row() const { return longest_row_; }
  /// A cell's text and its characters (its width in the readable form).
  struct Cell {
    std::string_view text;
    std::size_t width;
  };
  /// Calls |take| with the cells of each whole row in turn.
  void each_row(const std::function<void(const std::vector<Cell>&)>& take) const;

 private:
  // Makes room in the last block for |most| bytes of cells and returns it.
  std::string& make_room(std::size_t most);
  // The cell whose head byte is at |start| of the last block, its text
  // appended after it, |width| characters, is complete.
  void end_cell(std::size_t start, std::size_t width);

  std::vector<std::string> blocks_;
  std::size_t cells_ = 0;
  std::vector<std::size_t> widths_;
  std::size_t column_ = 0;     // of the next cell
  std::size_t row_bytes_ = 0;  // of the row being added
  std::size_t longest_row_ = 0;
};

/// A table with the columns of an entry, as find and export write them:
/// callsign home_bbs route date name zip location extra file.
Table entry_table();

/// Adds the row of entry |f|, found in WP file |file|, its texts as |c|
/// shows them.
void add_entry_row(Table& t, const Context& c, const EntryReading& f, const std::string& file);

/// Writes |t| to |out| in |format|. The readable form gets a heading row
/// (the column names in capitals) and pads every column to its widest text;
/// JSON writes the numeric columns as numbers.
void write_table(std::ostream& out, const Table& t, Format format);

}  // namespace plovan::wp
