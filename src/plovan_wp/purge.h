#pragma once
// Expiring old entries: the lines of a WP file dated before a day, by the
// date test's reading (a line without O~ is the oldest), taken out.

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

/// Takes out of WP file text |text| every entry line (one that begins with
/// "C~") whose date is before |before| (both as the filing step reads
/// dates); every other byte stays as it was, line ends included.
Purge purge_text(std::string_view text, double before);

}  // namespace plovan::wp
