#pragma once
// Expiring old entries: the lines of a WP file dated before a day, read as
// the merge reads them (a line without a six-digit date is the oldest),
// taken out; a board's own entry stays unless asked for.

#include <string>
#include <string_view>
#include <vector>

namespace plovan::wp {

struct PurgedLine {
  long long number;  // its line number in the file, from 1
  std::string text;  // without its line end
};

struct Purge {
  std::string kept;                 // the file's bytes without the purged lines
  std::vector<PurgedLine> removed;  // in the order of the file
};

/// Takes out of WP file text |text| every entry line whose date is before
/// |before| (a date_order); a board's entry (its callsign is its own home
/// board, as the lookup file gives them) only with |boards|. Every other
/// byte stays as it was, line ends included.
Purge purge_text(std::string_view text, double before, bool boards);

}  // namespace plovan::wp
