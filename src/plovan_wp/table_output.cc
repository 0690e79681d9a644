#include "plovan_wp/table_output.h"

#include <algorithm>
#include <cstdio>

#include "platform/text.h"

namespace plovan::wp {

void check_format(std::string_view name, const std::string& value) {
  if (value != "columns" && value != "csv" && value != "json")
    throw usage_failure(concat({name, " is columns, csv or json, not ", value}));
}

Format take_format(const Args& args) {
  std::optional<std::string> f = args.value("--format");
  if (f == "csv") return Format::kCsv;
  if (f == "json") return Format::kJson;
  return Format::kColumns;
}

void check_date(std::string_view name, const std::string& value) {
  if (!real_date(value)) throw usage_failure(concat({name, " takes a date YYMMDD, not ", value}));
}

void check_days(std::string_view name, const std::string& days) {
  if (days.empty() || days.size() > 5 || days.find_first_not_of("0123456789") != std::string::npos)
    throw usage_failure(concat({name, " takes a number of days, not ", days}));
}

std::optional<double> take_date(const Args& args, std::string_view name) {
  std::optional<std::string> text = args.value(name);
  if (!text) return std::nullopt;
  return date_order(*text);
}

namespace {

// Counts the characters of UTF-8 text (the width of a column).
std::size_t width_of(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void write_columns(std::ostream& out, const Table& t) {
  std::vector<std::string> heading;
  for (const std::string& c : t.columns) heading.push_back(upper_cased(c));
  std::vector<std::size_t> widths(t.columns.size(), 0);
  // Each cell's width is counted once and kept for its padding.
  std::vector<std::size_t> cell_widths;
  cell_widths.reserve((t.rows.size() + 1) * t.columns.size());
  auto measure = [&](const std::vector<std::string>& row) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      cell_widths.push_back(width_of(row[i]));
      widths[i] = std::max(widths[i], cell_widths.back());
    }
  };
  measure(heading);
  for (const auto& row : t.rows) measure(row);
  // Rows are gathered and written out some 64 KiB at a time.
  std::string text;
  std::size_t cell = 0;
  auto write_row = [&](const std::vector<std::string>& row) {
    std::size_t start = text.size();
    for (std::size_t i = 0; i < row.size(); ++i, ++cell) {
      std::size_t pad = widths[i] - cell_widths[cell];
      bool right = i < t.numeric.size() && t.numeric[i];
      if (i > 0) text += "  ";
      if (right) text.append(pad, ' ');
      text += row[i];
      // The last column's padding would be trimmed off again below.
      if (!right && i + 1 < row.size()) text.append(pad, ' ');
    }
    while (text.size() > start && text.back() == ' ') text.pop_back();
    text += '\n';
    if (text.size() >= 65536) {
      out << text;
      text.clear();
    }
  };
  write_row(heading);
  for (const auto& row : t.rows) write_row(row);
  out << text;
}

std::string csv_field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

void write_csv(std::ostream& out, const Table& t) {
  auto write_row = [&](const std::vector<std::string>& row) {
    for (std::size_t i = 0; i < row.size(); ++i) out << (i > 0 ? "," : "") << csv_field(row[i]);
    out << "\r\n";
  };
  write_row(t.columns);
  for (const auto& row : t.rows) write_row(row);
}

std::string json_string(const std::string& text) {
  std::string s = "\"";
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      s += '\\';
      s += c;
    } else if (b < 0x20 || b == 0x7F) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", b);
      s += esc;
    } else {
      s += c;
    }
  }
  return s + '"';
}

void write_json(std::ostream& out, const Table& t) {
  out << "[";
  for (std::size_t r = 0; r < t.rows.size(); ++r) {
    out << (r > 0 ? ",\n " : "\n ") << "{";
    for (std::size_t i = 0; i < t.columns.size(); ++i) {
      bool number = i < t.numeric.size() && t.numeric[i] && !t.rows[r][i].empty();
      out << (i > 0 ? ", " : "") << json_string(t.columns[i]) << ": "
          << (number ? t.rows[r][i] : json_string(t.rows[r][i]));
    }
    out << "}";
  }
  out << (t.rows.empty() ? "]\n" : "\n]\n");
}

}  // namespace

Table entry_table() {
  Table t;
  t.columns = {"callsign", "home_bbs", "route", "date", "name", "zip", "location", "extra", "file"};
  return t;
}

void add_entry_row(Table& t, const Context& c, const EntryReading& f, const std::string& file) {
  // Moved in one by one: a braced list would copy every text once more.
  std::vector<std::string> row;
  row.reserve(9);
  for (std::string_view text :
       {std::string_view(f.callsign), std::string_view(f.home_bbs), std::string_view(f.route),
        std::string_view(f.date), std::string_view(f.name), std::string_view(f.zip),
        std::string_view(f.location), std::string_view(f.extra), std::string_view(file)})
    row.push_back(c.shown(text));
  t.rows.push_back(std::move(row));
}

void write_table(std::ostream& out, const Table& t, Format format) {
  switch (format) {
    case Format::kColumns:
      write_columns(out, t);
      break;
    case Format::kCsv:
      write_csv(out, t);
      break;
    case Format::kJson:
      write_json(out, t);
      break;
  }
}

}  // namespace plovan::wp
