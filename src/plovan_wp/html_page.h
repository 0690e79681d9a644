#pragma once
// The station's white pages as one web page that needs nothing from
// anywhere else (export --format html): every entry as find shows it, a
// search with find's matching, columns that sort, the capacity picture.

#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "plovan_wp/capacity_picture.h"
#include "wpdb/wp_database.h"

namespace plovan::wp {

struct Context;

/// The page, built from the WP files one after the other.
class HtmlPage {
 public:
  /// A page of the station |c| works on (its ZQ_SIGN), made at |now| (UTC).
  /// The board's address is its own entry's, when on file with itself as
  /// home board, else the lookup file's (read here, nothing written).
  HtmlPage(Context& c, const CalendarTime& now);
  /// Adds WP file |name| with its content: its size to the capacity
  /// picture, and the entries that |s| selects to the table.
  void add_file(const std::string& name, std::string_view content, const EntrySelection& s);
  /// The entries added.
  long long entries() const { return static_cast<long long>(rows_.size()); }
  /// The whole page: the entries newest first (the filing step's date
  /// order, the order of the WP files among equals) as the data its script
  /// shows, every text escaped;
  /// a Content-Security-Policy that lets only its own script and style run,
  /// by their hashes.
  std::string text() const;

 private:
  struct Row {
    double order;
    std::string json;  // the entry's fields, a JSON array
  };
  const Context& c_;
  std::string made_at_;
  std::string address_;    // the Q~ value of this board's own entry
  std::string looked_up_;  // its address in the lookup file
  std::vector<Row> rows_;
  CapacityPicture picture_;
};

}  // namespace plovan::wp
