#include "plovan_wp/export.h"

#include <sstream>

#include "entry/validate.h"
#include "platform/file_system.h"
#include "platform/text.h"
#include "plovan_wp/command.h"
#include "plovan_wp/table_output.h"
#include "plovan_wp/update_line.h"
#include "shell/program.h"
#include "wpdb/filing.h"

namespace plovan::wp {

void select_entries(std::string_view wp_text, const ExportSelection& s,
                    const std::function<void(const EntryReading&)>& take) {
  for (const EntryLine& l : split_entry_lines(wp_text)) {
    if (!l.is_entry()) continue;
    EntryReading r = read_entry_line(l.readable());
    bool wanted = r.accepted() && r.dated && (!s.since || r.order >= *s.since) &&
                  (!s.only_ha || r.q_value.find('.') != std::string::npos);
    if (wanted) take(r);
  }
}

long long export_update_lines(std::string_view wp_text, const ExportSelection& s, char type,
                              std::string_view line_end, std::string& out) {
  long long count = 0;
  select_entries(wp_text, s, [&](const EntryReading& r) {
    std::optional<std::string> line = update_line_of(r.entry, type);
    if (!line) return;
    out += *line;
    out += line_end;
    ++count;
  });
  return count;
}

namespace {

constexpr int kExportFailed = 1;

std::string read_wp_file(Program& p, const std::string& name) {
  try {
    return read_file(p, name);
  } catch (const Failure& f) {
    throw CommandFailure{kExportFailed, numbered_error(f.number) + " in " + name};
  }
}

int run(Context& c, Args& args) {
  ExportSelection selection;
  std::optional<std::string> output = args.value("-o");
  bool lf = args.flag("--lf");
  std::string type = upper_cased(args.value("--type").value_or("G"));
  if (type != "U" && type != "G" && type != "I") throw UsageError{"--type is one of U G I, not " + type};
  selection.since = take_date(args, "--since");
  selection.only_ha = args.flag("--only-ha");
  std::optional<Format> table;
  if (std::optional<std::string> format = args.value("--format")) {
    if (*format == "csv") {
      table = Format::kCsv;
    } else if (*format == "json") {
      table = Format::kJson;
    } else {
      throw UsageError{"--format is csv or json, not " + *format};
    }
  }
  args.operands(0, 0);
  c.load_parameters(kExportFailed);
  c.require_wp_directory(false);

  Program& p = c.p;
  std::string lines;
  long long count = 0;
  if (table) {
    // The columns of find, the values as the merge splits them.
    Table rows = entry_table();
    for (const std::string& name : wp_directory_files(p, true)) {
      select_entries(read_wp_file(p, name), selection,
                     [&](const EntryReading& r) { add_entry_row(rows, c, r, name); });
    }
    count = static_cast<long long>(rows.rows.size());
    std::ostringstream text;
    write_table(text, rows, *table);
    lines = text.str();
  } else {
    for (const std::string& name : wp_directory_files(p, true))
      count += export_update_lines(read_wp_file(p, name), selection, type[0], lf ? "\n" : "\r\n", lines);
  }
  if (!output) {
    c.out << lines;
    return 0;
  }
  try {
    replace_file(c.p.fs, *output, lines);
  } catch (const Failure& f) {
    throw CommandFailure{kExportFailed, "cannot write " + *output + ": " + numbered_error(f.number)};
  }
  c.out << "plovan-wp: export " << c.shown(*output) << ": " << count
        << (count == 1 ? " entry\n" : " entries\n");
  return 0;
}

}  // namespace

extern const Command export_command{
    "export", "write the database as WP update lines for the neighbour boards",
    "export [-o FILE] [--lf] [--type U|G|I] [--since YYMMDD] [--only-ha] [--format csv|json]",
    "Writes one WP update line for every entry on file with a six-digit date\n"
    "that the merge would take, as the packet boards of today read them:\n"
    "  On YYMMDD CALL/T @ HA zip ZIP NAME QTH\n"
    "\"?\" stands for an absent ZIP, name or QTH; the blanks of a home board, a\n"
    "ZIP or a name are written as \"_\". Lines end in CR LF.\n"
    "  -o FILE         write FILE (all or nothing) instead of standard output\n"
    "  --lf            end the lines in LF alone\n"
    "  --type T        the update type written: G (the default, so that a\n"
    "                  neighbour never takes it over its own users' data), U or I\n"
    "  --since YYMMDD  only entries dated that day or later (00 to 80 read as\n"
    "                  2000 to 2080, as the filing step reads dates)\n"
    "  --only-ha       only entries whose home board has a hierarchical address\n"
    "  --format F      the same entries as the columns of find instead, F csv or json\n",
    run};

}  // namespace plovan::wp
