#pragma once
// The WP database as the reading commands see it: the files of the WP
// directory and their names; their lines are read as entry/entry_reading.h
// reads them. Nothing here opens a file for writing or creates one.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "entry/entry_reading.h"

namespace plovan {
struct Program;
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

/// The whole content of file |name|, opened for reading only.
std::string read_file(Program& p, const std::string& name);

/// The elements of a route ("#NEB.MA.USA.NA": #NEB, MA, USA, NA).
std::vector<std::string_view> route_elements(std::string_view route);

/// Which entry lines of the WP files a reading command takes.
struct EntrySelection {
  std::optional<double> since;  // date_order of the first day kept
  bool only_ha = false;         // only home boards with a hierarchical address
  bool every_entry = false;     // also lines the merge rejects and undated ones, as find shows them
  bool operator==(const EntrySelection&) const = default;
};

/// Calls |take| with the reading of each entry line of the WP file text
/// |wp_text| that |s| selects, in the order of the file: the merge would
/// take it and its date is six digits (unless |s| takes every entry), and
/// it passes |s|.
void select_entries(std::string_view wp_text, const EntrySelection& s,
                    const std::function<void(const EntryReading&)>& take);

}  // namespace plovan::wp
