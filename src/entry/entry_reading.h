#pragma once
// The one reading of a WP file's entry lines that every reading command
// shares: the lines as the merge splits a WP file, the fields as
// validate_entry takes them, its verdict, and the date by the date test.

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "entry/entry_date.h"
#include "entry/validate.h"
#include "shell/wp_entry.h"

namespace plovan {

/// One line of a WP file: its bytes without the line end, its number (from
/// 1), its first byte in the file, and the bytes that ended it: CR LF, a
/// lone CR, a lone LF, or nothing for a last line without a line end.
struct EntryLine {
  std::string_view text;
  int number = 0;
  std::size_t offset = 0;
  std::string_view ending;
  /// A Ctrl-Z before this line or in it ends the file for the merge: the
  /// bytes from the Ctrl-Z on are no entry.
  bool past_ctrl_z = false;
  /// The file's first Ctrl-Z is in this line.
  bool holds_ctrl_z = false;
  /// The text the merge reads: up to a Ctrl-Z in it.
  std::string_view readable() const;
  bool ends_in_cr_lf() const { return ending == "\r\n"; }
  bool ends_at_file_end() const { return ending.empty(); }
  /// True when the merge takes the line as an entry line: it begins with C~.
  bool is_entry() const { return readable().starts_with("C~"); }
};

/// The lines of |content|: CR LF, a lone CR and a lone LF each end one; the
/// bytes after the last line end are a last line without one.
std::vector<EntryLine> split_entry_lines(std::string_view content);

/// An entry line as the merge reads it: its fields and values are views of
/// the line read, which must outlive the reading; nothing is copied.
struct EntryReading {
  EntryFields fields;  // each field's tag and value, as validate_entry splits them
  EntryVerdict verdict;
  std::string_view callsign;  // the values, without tag and blank
  std::string_view q_value;
  std::string_view home_bbs;  // the Q~ value up to its first "."
  std::string_view route;     // the Q~ value after its first "."
  std::string_view date;
  std::string_view name;
  std::string_view zip;
  std::string_view location;
  std::string_view extra;  // E~
  bool has_q = false;
  bool has_o = false;
  bool dated = false;  // the O~ value is six digits
  /// The date's order: date_order of a six-digit date; 0 (older than any
  /// date) for none, one that is not six digits and 000000.
  double order = 0;
  /// True when the merge would file the line (validate_entry accepts it).
  bool accepted() const { return !verdict.rejected(); }
  /// The fields as validate_entry leaves them, in their stored form.
  WpEntry entry() const;
};

/// Reads entry line |text| (a line's readable text) as the merge does.
EntryReading read_entry_line(std::string_view text);
/// The same into |r|, every member set anew.
void read_entry_line(std::string_view text, EntryReading& r);

// A reading's views of a string that is gone at once would dangle.
template <typename S>
requires std::is_same_v<S, std::string> EntryReading read_entry_line(S&& text)
= delete;
template <typename S>
requires std::is_same_v<S, std::string>
void read_entry_line(S&& text, EntryReading& r) = delete;

/// The callsign (the C~ value) that read_entry_line reads from entry line
/// |text| (one that is_entry: it begins with "C~"), the rest of the line
/// not read.
std::string_view entry_callsign(std::string_view text);

}  // namespace plovan
