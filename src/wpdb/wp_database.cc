/*
 * Finds the WP files, reads them whole and picks entry lines out of their text. A directory entry
 * is matched by the stem of ZQWPAG_DIR, and the name built from it can go to read_file, whose text
 * select_entries then splits and filters. short_name and route_elements return views into the
 * caller's text, which must outlive them.
 */
#include "wpdb/wp_database.h"

#include <algorithm>
#include <optional>

#include "platform/dos_path.h"
#include "platform/text.h"
#include "shell/program.h"
#include "wpdb/wp_file.h"

namespace plovan::wp {

namespace {

// The part of the WP directory's text after its directory part: a plain
// prefix such as C:\ZQ\WP makes files named WP0A.WP in C:\ZQ.
std::string_view name_stem(const Program& p) { return dos_name_part(p.ZQWPAG_DIR); }

}  // namespace

std::string_view short_name(const Program& p, std::string_view name) {
  // The cut is clamped because substr throws when it starts past the end: a name shorter than the
  // directory's text gives an empty view.
  return name.substr(std::min(name.size(), p.ZQWPAG_DIR.size()));
}

bool same_file_name(std::string_view a, std::string_view b) {
  // Most often spelt alike: compared as they are first.
  return a == b || (a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                      return upper_key(x) == upper_key(y);
                    }));
}

std::string backup_name(const Program& p, const std::string& dir, const std::string& name) {
  std::string file(short_name(p, name));
  if (dir.empty() || dir.back() == '/' || dir.back() == '\\') return dir + file;
  return dir + "/" + file;
}

std::vector<std::string> wp_directory_files(Program& p, bool wp_only) {
  std::string_view stem = name_stem(p);
  std::string upper_stem = upper_cased(std::string(stem));
  std::vector<std::string> names;
  for (const std::string& entry : p.fs.files_beside(p.ZQWPAG_DIR)) {
    // The stem matches in either case, but the name is built with the spelling in ZQWPAG_DIR:
    // under C:\ZQ\WP the entry wp1c.wp has the rest 1c.wp and becomes C:\ZQ\WP1c.wp.
    if (entry.size() < stem.size() || upper_cased(entry.substr(0, stem.size())) != upper_stem) continue;
    std::string rest = entry.substr(stem.size());
    if (wp_only && !naming_rule_gives(p, rest)) continue;
    names.push_back(p.ZQWPAG_DIR + rest);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string read_file(Program& p, const std::string& name) {
  return p.fs.open(name, OpenMode::kRead)->read_all();
}

std::vector<std::string_view> route_elements(std::string_view route) {
  std::vector<std::string_view> parts;
  // Without this the loop would give one empty element. A final dot does give one: "A." yields A
  // and an empty element.
  if (route.empty()) return parts;
  std::size_t at = 0;
  for (;;) {
    std::size_t dot = route.find('.', at);
    parts.push_back(route.substr(at, dot == std::string_view::npos ? std::string_view::npos : dot - at));
    if (dot == std::string_view::npos) break;
    at = dot + 1;
  }
  return parts;
}

void select_entries(std::string_view wp_text, const EntrySelection& s,
                    const std::function<void(const EntryReading&)>& take) {
  // One reading serves all lines, so |take| must copy what it wants to keep.
  EntryReading r;
  for (const EntryLine& l : split_entry_lines(wp_text)) {
    if (!l.is_entry()) continue;
    read_entry_line(l.readable(), r);
    // Under every_entry, since and only_ha still apply.
    bool wanted = (s.every_entry || (r.accepted() && r.dated)) && (!s.since || r.order >= *s.since) &&
                  (!s.only_ha || r.q_value.find('.') != std::string::npos);
    if (wanted) take(r);
  }
}

}  // namespace plovan::wp
