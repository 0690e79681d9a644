// plovan-wp find: the entries whose fields match the given patterns.
#include <optional>

#include "plovan_wp/table_output.h"
#include "plovan_wp/wp_database.h"

namespace plovan::wp {

namespace {

struct Filters {
  std::optional<std::string> callsign;
  std::optional<std::string> bbs;
  std::optional<std::string> route;
  std::optional<std::string> zip;
  std::optional<std::string> name;

  bool hold_for(const EntryReading& f) const {
    auto fits = [](const std::optional<std::string>& pattern, std::string_view value) {
      return !pattern || wildcard_match(*pattern, value);
    };
    if (!fits(callsign, f.callsign) || !fits(bbs, f.home_bbs) || !fits(zip, f.zip) || !fits(name, f.name))
      return false;
    if (!route) return true;
    for (std::string_view element : route_elements(f.route))
      if (wildcard_match(*route, element)) return true;
    return false;
  }
};

int find(Context& c, Args& args) {
  Filters filters;
  filters.bbs = args.value("--bbs");
  filters.route = args.value("--route");
  filters.zip = args.value("--zip");
  filters.name = args.value("--name");
  Format format = take_format(args);
  std::vector<std::string> words = args.operands(0, 1);
  if (!words.empty()) filters.callsign = words[0];
  c.load_parameters(2);
  c.require_wp_directory(false);

  Table table = entry_table();
  c.read_wp_files([&](const std::string& file, const std::string& content) {
    for (const EntryLine& line : split_entry_lines(content)) {
      if (!line.is_entry()) continue;
      EntryReading f = read_entry_line(line.readable());
      if (filters.hold_for(f)) add_entry_row(table, c, f, file);
    }
  });
  if (table.rows.empty()) return 1;
  write_table(c.out, table, format);
  return 0;
}

}  // namespace

extern const Command find_command{
    "find", "list the entries whose callsign, home board, route, ZIP or name match",
    "find [PATTERN] [--bbs B] [--route R] [--zip Z] [--name N] [--format columns|csv|json]",
    "Lists the entries of the WP files whose callsign matches PATTERN (no\n"
    "PATTERN: every entry) and that pass every filter given:\n"
    "  --bbs B     the home board, the Q~ value before its first \".\"\n"
    "  --route R   one of the route's elements, the parts after the first \".\"\n"
    "  --zip Z     the ZIP code\n"
    "  --name N    the name\n"
    "Patterns take * (any run of characters) and ? (one character); a to z\n"
    "match A to Z. Each entry is one line with its fields and its WP file;\n"
    "--format csv writes RFC 4180 CSV with the header\n"
    "callsign,home_bbs,route,date,name,zip,location,extra,file and --format json\n"
    "an array of objects with the same keys. The WP files are only read.\n"
    "Exit status: 0 something matched, 1 nothing did, 2 PARMS.ZQ cannot be read.\n",
    find};

}  // namespace plovan::wp
