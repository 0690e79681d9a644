// plovan-wp find: the entries whose fields match the given patterns.
#include <optional>

#include "platform/wildcard.h"
#include "plovan_wp/table_output.h"
#include "wpdb/wp_database.h"

namespace plovan::wp {

namespace {

// An unset filter lets everything through, and the ones that are set must all hold. The two dates
// are compared as date_order values, not as the text the user typed, so 991231 comes before
// 000101.
struct Filters {
  std::optional<std::string> callsign;
  std::optional<std::string> bbs;
  std::optional<std::string> route;
  std::optional<std::string> zip;
  std::optional<std::string> name;
  std::optional<std::string> qth;  // "*TEXT*": the location holds TEXT
  std::optional<double> since;     // date_order of the first day kept
  std::optional<double> before;    // date_order of the first day left out

  // The plain patterns are tried first and the route last, because the route is the one field
  // where a match on any single part is enough.
  bool hold_for(const EntryReading& f) const {
    auto fits = [](const std::optional<std::string>& pattern, std::string_view value) {
      return !pattern || wildcard_match(*pattern, value);
    };
    if (!fits(callsign, f.callsign) || !fits(bbs, f.home_bbs) || !fits(zip, f.zip) || !fits(name, f.name) ||
        !fits(qth, f.location))
      return false;
    // An entry without a usable date fails as soon as either bound is given. O~0501 is therefore
    // listed neither by --since nor by --before, whatever the day.
    if ((since || before) && !f.dated) return false;
    // The range is half open: --since 991231 --before 050101 keeps an entry of 991231 and drops
    // one of 050101, so adjoining ranges share no entry.
    if ((since && f.order < *since) || (before && f.order >= *before)) return false;
    if (!route) return true;
    // "#NEB" and "NEB" both name the element #NEB.
    std::string_view wanted = *route;
    // One leading "#" is taken off the pattern here and off each element below, so both sides are
    // compared bare: "#NEB" becomes "NEB" and meets the element "#NEB" as "NEB".
    if (wanted.starts_with('#')) wanted.remove_prefix(1);
    for (std::string_view element : route_elements(f.route)) {
      if (element.starts_with('#')) element.remove_prefix(1);
      if (wildcard_match(wanted, element)) return true;
    }
    // A route without elements ends here too, so such an entry fails every --route pattern, even
    // "*".
    return false;
  }
};

int find(Context& c, const Args& args) {
  Filters filters;
  filters.bbs = args.value("--bbs");
  filters.route = args.value("--route");
  filters.zip = args.value("--zip");
  filters.name = args.value("--name");
  // Stars typed by the user keep their meaning inside the added ones: N*J becomes *N*J* and
  // matches "Newark NJ".
  if (std::optional<std::string> text = args.value("--qth")) filters.qth = "*" + *text + "*";
  filters.since = take_date(args, "--since");
  filters.before = take_date(args, "--before");
  Format format = take_format(args);
  const std::vector<std::string>& words = args.operands();
  // At most one operand is accepted (.most below), so the first is the whole pattern. Without it
  // the callsign filter stays unset.
  if (!words.empty()) filters.callsign = words[0];
  c.load_parameters(2);
  c.require_wp_directory(false);

  // Rows are gathered before anything is written: the columns are padded to their widest cell, and
  // both the output and the exit status depend on whether there are rows at all.
  Table table = entry_table();
  int unreadable = c.read_wp_files([&](const std::string& file, const std::string& content) {
    // One reading serves all lines of a file, so a row has to be added before the next line is
    // read into it.
    EntryReading f;
    for (const EntryLine& line : split_entry_lines(content)) {
      if (!line.is_entry()) continue;
      read_entry_line(line.readable(), f);
      if (filters.hold_for(f)) add_entry_row(table, c, f, file);
    }
  });
  // No match: the columns' header alone, or an empty array, so that a
  // script reads a table either way.
  if (format != Format::kColumns || table.rows() > 0) write_table(c.out, table, format);
  // What a WP file that could not be read holds is unknown: no answer is
  // whole then.
  return table.rows() == 0 || unreadable > 0 ? 1 : 0;
}

}  // namespace

// The extern is needed because a const at namespace scope is otherwise private to its source file.
// The options with a check function refuse a bad value with status 64.
extern const Command find_command{
    .name = "find",
    .summary = "list the entries whose callsign, home board, route, ZIP or name match",
    .options =
        {
            {"--bbs", "B", "the home board, the Q~ value before its first \".\""},
            {"--route", "R",
             "one of the route's elements, the parts after the first \".\" (with or without its \"#\": NEB "
             "and #NEB are alike)"},
            {"--zip", "Z", "the ZIP code"},
            {"--name", "N", "the name"},
            {"--qth", "TEXT", "the location holds TEXT"},
            {"--since", "YYMMDD", "dated that day or later (00 to 80 are 2000 to 2080)", nullptr, check_date},
            {"--before", "YYMMDD", "dated before that day", nullptr, check_date},
            {"--format", "columns|csv|json", "the form of the output (columns when not given)", nullptr,
             check_format},
        },
    .operands = "[PATTERN]",
    .most = 1,
    .help =
        "Lists the entries of the WP files whose callsign matches PATTERN (no\n"
        "PATTERN: every entry) and that pass every filter given (the options).\n"
        "Patterns take * (any run of characters) and ? (one character); a to z\n"
        "match A to Z. Each entry is one line with its fields and its WP file;\n"
        "--format csv writes RFC 4180 CSV with the header\n"
        "callsign,home_bbs,route,date,name,zip,location,extra,file and --format json\n"
        "an array of objects with the same keys; with no match CSV is the header\n"
        "alone and JSON an empty array. The WP files are only read.\n"
        "Exit status: 0 something matched, 1 nothing did or a WP file cannot be\n"
        "read (it is named on standard error), 2 PARMS.ZQ cannot be read.\n",
    .run = find};

}  // namespace plovan::wp
