#pragma once
// Splitting a white-pages entry line into the fields of p.entry and judging
// its callsign and QTH.

#include <string>
#include <string_view>

#include "shell/wp_entry.h"

namespace plovan {

struct Program;

/// Why the merge takes or rejects an entry line: each test that failed.
struct EntryVerdict {
  bool call_too_long = false;    // a callsign of more than six characters
  bool call_second_tag = false;  // a "~" in the C~ field after its tag
  bool call_no_digit = false;    // "Bad callsign"
  bool q_second_tag = false;
  bool q_no_digit = false;        // "Bad QTH": no digit in the board's first six characters
  bool field_second_tag = false;  // in an O~ E~ N~ Z~ or L~ field: another tag run into it

  bool rejected() const {
    return call_too_long || call_second_tag || call_no_digit || q_second_tag || q_no_digit ||
           field_second_tag;
  }
  /// The first reason, as plovan-wp says it ("" when accepted).
  std::string_view reason() const;
};

/// The tags of an entry line's fields in their order.
inline constexpr std::size_t kTags = 7;

/// The place of tag letter |letter| in the order of the fields, C Q O E N
/// Z L (0 to 6), or kTags for a letter that is no field's.
constexpr std::size_t tag_rank(char letter) {
  switch (letter) {
    case 'C':
      return 0;
    case 'Q':
      return 1;
    case 'O':
      return 2;
    case 'E':
      return 3;
    case 'N':
      return 4;
    case 'Z':
      return 5;
    case 'L':
      return 6;
    default:
      return kTags;
  }
}

/// A field's value: its text after its two-byte tag; empty for less.
inline std::string_view value_of(std::string_view field) {
  return field.size() < 2 ? field.substr(0, 0) : field.substr(2);
}

/// The seven fields of an entry line where they stand in it: each its tag
/// and value, the stored form without its trailing blank; empty when the
/// line has no such field.
struct EntryFields {
  std::string_view C, Q, O, E, N, Z, L;
};

/// The fields of entry line |line| (as read, without its line end) as
/// validate_entry splits them: views of |line|, nothing copied.
EntryFields split_entry_fields(std::string_view line);

/// Judges fields |f| as validate_entry does.
EntryVerdict judge_fields(const EntryFields& f);

/// The same for an entry given by its fields' values (their tags left
/// out): the one home of the judgement, which judge_fields asks.
EntryVerdict judge_values(const EntryValues& values);

/// Sets the seven fields of |e| to |f| in their stored form.
void store_fields(const EntryFields& f, WpEntry& e);

/// Splits entry line |line| (as read, without its line end) into the seven
/// fields of |e| as validate_entry does and judges it; prints nothing.
EntryVerdict split_entry_line(std::string_view line, WpEntry& e);

/// Judges the fields of |e| as split_entry_line judges the fields it
/// splits.
EntryVerdict judge_entry(const WpEntry& e);

/// Appends one blank to |line|, fills p.entry from it, sets
/// p.ENTRY_REJECTED (0 acceptable, 1 rejected) and prints the "Bad
/// callsign" and "Bad QTH" lines. Leaves ERROR_SCREEN armed.
void validate_entry(Program& p, std::string& line);

/// validate_entry for an entry given by its fields' values |v|, not yet in
/// p.entry: judges them, sets p.ENTRY_REJECTED and prints the same lines.
void validate_values(Program& p, const EntryValues& v);

}  // namespace plovan
