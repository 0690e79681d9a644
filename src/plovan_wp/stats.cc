// plovan-wp stats: how full each WP file is, and its entries and dates.
#include "platform/durable_replace.h"
#include "platform/file_system.h"
#include "plovan_wp/capacity_picture.h"
#include "plovan_wp/table_output.h"
#include "shell/program.h"
#include "wpdb/filing.h"
#include "wpdb/wp_database.h"

namespace plovan::wp {

namespace {

// With 10 cells each cell also stands for 10 percent, and bar() uses the number in both senses.
constexpr int kBarCells = 10;

struct FileStats {
  std::string name;
  std::int64_t entries = 0;
  std::int64_t bytes = 0;
  std::int64_t without_hier = 0;
  double oldest = 0;  // by the date test (000000 is 0); no date text: no dated entry
  double newest = 0;
  std::string oldest_date;
  std::string newest_date;

  void add_date(double value, std::string_view date) {
    if (oldest_date.empty() || value < oldest) {
      oldest = value;
      oldest_date = date;
    }
    if (newest_date.empty() || value > newest) {
      newest = value;
      newest_date = date;
    }
  }
  void add(const FileStats& f) {
    entries += f.entries;
    bytes += f.bytes;
    without_hier += f.without_hier;
    if (!f.oldest_date.empty()) add_date(f.oldest, f.oldest_date);
    if (!f.newest_date.empty()) add_date(f.newest, f.newest_date);
  }
};

FileStats measure(const std::string& name, const std::string& content) {
  FileStats s;
  s.name = name;
  s.bytes = static_cast<std::int64_t>(content.size());
  EntryReading f;
  for (const EntryLine& line : split_entry_lines(content)) {
    if (!line.is_entry()) continue;
    ++s.entries;
    read_entry_line(line.readable(), f);
    if (f.q_value.find('.') == std::string::npos) ++s.without_hier;
    if (f.dated) s.add_date(f.order, f.date);
  }
  return s;
}

std::string bar(std::int64_t percent) {
  // Rounds to the nearest cell: 52 gives 57 / 10 = 5, and 95 gives 10. The minimum matters above
  // 100 percent: 106 would give 11 cells, and the count of dots below would turn negative before
  // its cast to an unsigned size.
  std::int64_t full = std::min<std::int64_t>(kBarCells, (percent + 5) / kBarCells);
  return std::string(static_cast<std::size_t>(full), '#') +
         std::string(static_cast<std::size_t>(kBarCells - full), '.');
}

// The picture of how full the files are, into |name| all or nothing ("-":
// standard output).
void write_picture(Context& c, const std::string& name, const CapacityPicture& picture) {
  std::string svg = capacity_svg(picture, true);
  if (name == "-") {
    c.out << svg;
    return;
  }
  try {
    replace_file(c.p.fs, name, svg);
  } catch (const Failure& f) {
    throw CommandFailure{1, "cannot write " + c.shown(name) + ": " + c.shown(failure_text(f))};
  }
}

int stats(Context& c, const Args& args) {
  std::optional<std::string> svg = args.value("--svg");
  Format format = take_format(args);
  c.load_parameters(2);
  c.require_wp_directory(false);
  Program& p = c.p;

  std::vector<FileStats> files;
  int unreadable = c.read_wp_files(
      [&](const std::string& name, const std::string& content) { files.push_back(measure(name, content)); });
  FileStats total;
  total.name = "total";
  for (const FileStats& f : files) total.add(f);
  const std::int64_t capacity = p.WP_FILE_SIZE > 0 ? p.WP_FILE_SIZE : 1;

  Table t;
  bool readable = format == Format::kColumns;
  t.columns = {"file", "entries", "bytes", "percent"};
  if (readable) t.columns.emplace_back("full");
  for (const char* column : {"without_hier_address", "oldest", "newest", "nearly_full"})
    t.columns.emplace_back(column);
  t.numeric = {false, true, true, true};
  if (readable) t.numeric.push_back(false);
  t.numeric.insert(t.numeric.end(), {true, false, false, !readable});
  auto row = [&](const FileStats& f, std::int64_t room) {
    std::int64_t percent = f.bytes * 100 / room;
    bool nearly_full = over_mark(f.bytes, room);
    std::vector<std::string> r = {c.shown(f.name), std::to_string(f.entries), std::to_string(f.bytes),
                                  std::to_string(percent) + (readable ? "%" : "")};
    if (readable) r.push_back(bar(percent));
    r.push_back(std::to_string(f.without_hier));
    r.push_back(c.shown(f.oldest_date));
    r.push_back(c.shown(f.newest_date));
    r.emplace_back(readable ? (nearly_full ? "nearly full" : "") : (nearly_full ? "true" : "false"));
    for (const std::string& text : r) t.add(text);
  };
  for (const FileStats& f : files) row(f, capacity);
  row(total, capacity * static_cast<std::int64_t>(std::max<std::size_t>(files.size(), 1)));

  CapacityPicture picture = capacity_settings(p);
  for (const FileStats& f : files) picture.files.push_back({c.shown(short_name(p, f.name)), f.bytes});
  if (svg) write_picture(c, *svg, picture);
  if (!svg || *svg != "-") {
    write_table(c.out, t, format);
    // The readable form ends with the files close to the capacity message.
    std::vector<std::string> lines = readable ? capacity_text_lines(picture) : std::vector<std::string>{};
    if (!lines.empty()) c.out << "\n";
    for (const std::string& line : lines) c.out << line << "\n";
  }
  return unreadable > 0 ? 1 : 0;
}

}  // namespace

extern const Command stats_command{
    .name = "stats",
    .summary = "entries, bytes and fullness of each WP file, with its oldest and newest date",
    .options = {{"--format", "columns|csv|json", "the form of the table, as for find", nullptr, check_format},
                {"--svg", "FILE",
                 "also draw how full each WP file is as an SVG picture into FILE (all or nothing; \"-\": the "
                 "picture alone on standard output)"}},
    .help =
        "A table with one row per WP file: its entries, its bytes, how full it is\n"
        "against WP_FILE_SIZE (a percentage and a bar), its entries without a\n"
        "hierarchical address, and its oldest and newest date (read across the\n"
        "century as the filing step reads dates); then a total row. A file over 85%\n"
        "is marked nearly full: the next run that grows it may end on the\n"
        "capacity message. The readable form ends with a line for each of those,\n"
        "with a bar, and what to do about it: the MASTER format and check --fix.\n"
        "Exit status: 0, 1 when a WP file cannot be read (it is named on standard\n"
        "error and left out of the table), 2 PARMS.ZQ cannot be read.\n",
    .run = stats};

}  // namespace plovan::wp
