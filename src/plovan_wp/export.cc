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

std::string ExportLimits::said() const {
  std::string text;
  auto say = [&](long long n, std::string_view what) {
    if (n == 0) return;
    text += text.empty() ? "" : ", ";
    text += std::to_string(n);
    text += what;
  };
  say(names_cut, names_cut == 1 ? " name cut to 12 characters" : " names cut to 12 characters");
  say(qths_cut, qths_cut == 1 ? " QTH cut to 30 characters" : " QTHs cut to 30 characters");
  say(short_calls, " left out for a callsign under 3 characters");
  say(long_homes, " left out for a home board over 40 characters");
  say(long_zips, " left out for a ZIP over 8 characters");
  return text;
}

namespace {

// The peers' limits of an update line.
constexpr std::size_t kMinCall = 3;
constexpr std::size_t kMaxHome = 40;
constexpr std::size_t kMaxZip = 8;
constexpr std::size_t kMaxName = 12;
constexpr std::size_t kMaxQth = 30;

// Cuts the value of |field| (tag, value, blank) to |most| characters.
bool cut_value(std::string& field, std::size_t most) {
  if (field.size() <= most + 3) return false;
  field = field.substr(0, most + 2) + ' ';
  return true;
}

}  // namespace

long long export_update_lines(std::string_view wp_text, const ExportSelection& s, char type,
                              std::string_view line_end, std::string& out, ExportLimits& limits) {
  long long count = 0;
  select_entries(wp_text, s, [&](const EntryReading& r) {
    if (r.callsign.size() < kMinCall) return void(++limits.short_calls);
    if (r.q_value.size() > kMaxHome) return void(++limits.long_homes);
    if (r.zip.size() > kMaxZip) return void(++limits.long_zips);
    WpEntry e = r.entry;
    if (cut_value(e.N, kMaxName)) ++limits.names_cut;
    if (cut_value(e.L, kMaxQth)) ++limits.qths_cut;
    std::optional<std::string> line = update_line_of(e, type);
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
    ExportLimits limits;
    for (const std::string& name : wp_directory_files(p, true))
      count +=
          export_update_lines(read_wp_file(p, name), selection, type[0], lf ? "\n" : "\r\n", lines, limits);
    if (std::string said = limits.said(); !said.empty()) c.err << "plovan-wp: export: " << said << "\n";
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
    "ZIP or a name are written as \"_\". Lines end in CR LF. The peers' limits\n"
    "hold: a name over 12 or a QTH over 30 characters is cut to the limit; an\n"
    "entry whose callsign has fewer than 3 characters, or whose home board is\n"
    "over 40 or ZIP over 8 characters, is left out; standard error says how\n"
    "many of each.\n"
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
