#pragma once
// Entries on file as rows of a table for other programs: the fields as they
// were stored, and the columns callsign, home_bbs, route, date, name, zip,
// location, extra, file written as CSV (RFC 4180) or as a JSON array of
// objects.

#include <functional>
#include <string>
#include <string_view>

#include "wpdb/wp_entry.h"

namespace plovan::wp {

/// The fields of a line on file as they were stored: each value runs to the
/// blank before the next tag (C~ Q~ O~ E~ N~ Z~ L~ in their order), so a
/// name or a ZIP with blanks inside (as the user file gives them) is whole;
/// validate_entry, which judges a line, cuts such a value at its first
/// blank.
WpEntry stored_fields(std::string_view line);

enum class TableFormat { kCsv, kJson };

/// Writes rows of entries to a text: the header (CSV) or the opening "["
/// (JSON) first, then one row per add(), then finish(). |shown| turns a
/// value's bytes into the output's text (code page 437 to UTF-8, or the
/// bytes themselves).
class EntryTable {
 public:
  using Shown = std::function<std::string(std::string_view bytes)>;
  EntryTable(TableFormat format, Shown shown, std::string& out);
  /// One row: the entry's values and the WP file it lies in.
  void add(const WpEntry& e, std::string_view file);
  /// Ends the table (the closing "]" of JSON).
  void finish();

 private:
  TableFormat format_;
  Shown shown_;
  std::string& out_;
  bool any_ = false;
};

}  // namespace plovan::wp
