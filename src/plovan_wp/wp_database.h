#pragma once
// The WP database as the reading commands see it: the files of the WP
// directory, their lines, and the fields of an entry line as the merge
// splits it. Nothing here opens a file for writing or creates one.

#include <string>
#include <string_view>
#include <vector>

namespace plovan {
struct Program;
struct WpEntry;
}  // namespace plovan

namespace plovan::wp {

/// The names of the files in the WP directory, as plovan names them (the
/// WP directory's text, then the file's name), in the order of their names.
/// With |wp_only| only those whose name the naming rule can give.
std::vector<std::string> wp_directory_files(Program& p, bool wp_only);

/// The file's name without the WP directory's text.
std::string_view short_name(const Program& p, std::string_view name);

/// True when plovan opens |a| and |b| as one file: equal but for the case
/// of a to z.
bool same_file_name(std::string_view a, std::string_view b);

/// The name WP file |name| takes in directory |dir| (a --backup): the
/// file's name without the WP directory's text, after a "/" unless |dir|
/// ends in a separator.
std::string backup_name(const Program& p, const std::string& dir, const std::string& name);

/// True when the naming rule can give |name| (a file of the WP directory
/// without the directory's text): a bucket digit (only 0 under SMALL), one
/// character that can end a callsign, ".WP".
bool naming_rule_gives(const Program& p, std::string_view name);

/// The whole content of file |name|, opened for reading only.
std::string read_file(Program& p, const std::string& name);

/// One line of a WP file: its bytes without the line end, its number
/// (from 1), its first byte in the file, and the bytes that ended it: CR LF,
/// a lone LF, or for a last line without a line end nothing (or the CR of
/// a line end cut after it).
struct WpLine {
  std::string_view text;
  int number = 0;
  std::size_t offset = 0;
  std::string_view ending;
  bool ends_in_cr_lf() const { return ending == "\r\n"; }
  bool ends_at_file_end() const { return ending.empty() || ending == "\r"; }
};

/// The lines of |content|, split at each LF (a CR before it is the line
/// end's). The bytes after the last LF are a last line without a line end.
std::vector<WpLine> split_lines(std::string_view content);

/// The fields of an entry line, each its value without tag and blank.
struct EntryFields {
  std::string callsign;
  std::string home_bbs;  // the Q~ value up to its first "."
  std::string route;     // the Q~ value after its first "."
  std::string date;
  std::string name;
  std::string zip;
  std::string location;
  std::string extra;    // E~
  std::string q_value;  // the whole Q~ value
  std::string c_field;  // the C~ field as the filing step holds it
  bool has_q = false;
  bool has_o = false;
};

/// The fields of entry |e| as validate_entry left it.
EntryFields entry_fields(const WpEntry& e);

/// |line| split by validate_entry, as the merge splits a line it reads (its
/// rejection lines go to the console, which shows nothing here).
EntryFields split_entry(Program& p, std::string_view line);

/// The elements of a route ("#NEB.MA.USA.NA": #NEB, MA, USA, NA).
std::vector<std::string_view> route_elements(std::string_view route);

}  // namespace plovan::wp
