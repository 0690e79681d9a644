#pragma once
// The output forms of the reading commands: readable columns, CSV (RFC
// 4180) and JSON, all from one table of texts.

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
/// as they are written out (see Context::shown).
struct Table {
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;
  /// Columns written right-aligned in the readable form.
  std::vector<bool> numeric;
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
