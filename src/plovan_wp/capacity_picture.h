#pragma once
// How full each WP file is against WP_FILE_SIZE, for a person to see: bars
// in an SVG picture (stats --svg and the web page of export) and in text
// (stats), the files over 85% marked, with the way out in words.

#include <cstdint>
#include <string>
#include <vector>

namespace plovan {
struct Program;
}  // namespace plovan

namespace plovan::wp {

/// A file this full may end the next run that grows it on "Wpage capacity
/// exceeded make larger filesize": it is marked.
inline constexpr int kMarkedPercent = 85;

/// True when |bytes| are more than kMarkedPercent of |capacity|.
bool over_mark(std::int64_t bytes, std::int64_t capacity);

/// One WP file: its name as shown (without the WP directory) and its bytes.
struct FileFill {
  std::string name;
  std::int64_t bytes = 0;
};

/// The WP files of a station against its capacity.
struct CapacityPicture {
  std::vector<FileFill> files;
  std::int64_t capacity = 1;  // WP_FILE_SIZE
  bool master = false;        // the MASTER/LARGE format is in force
  /// The percentage of the capacity |f| fills, rounded down.
  std::int64_t percent(const FileFill& f) const;
  /// True when |f| fills more than kMarkedPercent of the capacity.
  bool marked(const FileFill& f) const;
  /// True when some file is marked.
  bool any_marked() const;
};

/// The picture of |p|'s settings (WP_FILE_SIZE, the format), no file yet.
CapacityPicture capacity_settings(const Program& p);

/// What to do about files over kMarkedPercent, in words: the MASTER format
/// and check --fix, or under MASTER already the way to make room.
std::string capacity_remedy(const CapacityPicture& picture);

/// The picture as an SVG element: a bar for each file against a line at
/// kMarkedPercent, the marked ones drawn apart and labelled, the remedy
/// below when one is marked. With |document| an XML document of its own
/// (declaration and namespace), otherwise an element for an HTML page.
std::string capacity_svg(const CapacityPicture& picture, bool document);

/// A line for each marked file, "0W.WP  91% [##################..]  29120 of
/// 32000 bytes", then the remedy; nothing when none is marked.
std::vector<std::string> capacity_text_lines(const CapacityPicture& picture);

}  // namespace plovan::wp
