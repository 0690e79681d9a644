#include "plovan_wp/table_output.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/text.h"
#include "plovan_wp/transcript.h"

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

// A block of cells holds some 64 KiB, a bigger cell a block of its own.
constexpr std::size_t kBlock = 65536;
// What stands before a cell's text: one byte, its length, when that is
// below 254 and its width the same; else 254, its length and its width in
// full.
constexpr unsigned char kLongCell = 254;
constexpr std::size_t kLongHead = 1 + 2 * sizeof(std::size_t);

}  // namespace

std::string& Table::make_room(std::size_t most) {
  if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < most)
    blocks_.emplace_back().reserve(std::max(kBlock, most));
  return blocks_.back();
}

void Table::end_cell(std::size_t start, std::size_t width) {
  std::string& block = blocks_.back();
  std::size_t size = block.size() - start - 1;
  if (size < kLongCell && width == size) {
    block[start] = static_cast<char>(size);
  } else {
    block[start] = static_cast<char>(kLongCell);
    char full[2 * sizeof size];
    std::memcpy(full, &size, sizeof size);
    std::memcpy(full + sizeof size, &width, sizeof width);
    block.insert(start + 1, full, sizeof full);
  }
  ++cells_;
  if (widths_.size() < columns.size()) widths_.resize(columns.size(), 0);
  widths_[column_] = std::max(widths_[column_], width);
  row_bytes_ += size;
  if (++column_ == columns.size()) {
    column_ = 0;
    longest_row_ = std::max(longest_row_, row_bytes_);
    row_bytes_ = 0;
  }
}

void Table::add(std::string_view text) {
  std::string& block = make_room(kLongHead + text.size());
  std::size_t start = block.size();
  block += '\0';
  block += text;
  end_cell(start, utf8_characters(text));
}

void Table::add_shown_row(const Context& c, std::initializer_list<std::string_view> bytes) {
  // Room made for the whole row at once: a byte is shown as at most three
  // bytes of UTF-8.
  std::size_t most = 0;
  for (std::string_view b : bytes) most += kLongHead + 3 * b.size();
  std::string& block = make_room(most);
  for (std::string_view b : bytes) {
    std::size_t start = block.size();
    block += '\0';
    end_cell(start, append_shown(block, b, c.raw));
  }
}

void Table::each_row(const std::function<void(const std::vector<Cell>&)>& take) const {
  const std::size_t n = columns.size();
  std::vector<Cell> row;
  row.reserve(n);
  std::size_t left = rows() * n;
  for (const std::string& block : blocks_) {
    std::size_t at = 0;
    while (at < block.size() && left > 0) {
      std::size_t size = static_cast<unsigned char>(block[at++]);
      std::size_t width = size;
      if (size == kLongCell) {
        std::memcpy(&size, block.data() + at, sizeof size);
        std::memcpy(&width, block.data() + at + sizeof size, sizeof width);
        at += 2 * sizeof size;
      }
      row.push_back({std::string_view(block).substr(at, size), width});
      at += size;
      --left;
      if (row.size() == n) {
        take(row);
        row.clear();
      }
    }
  }
}

namespace {

// The output is gathered and written out some 64 KiB at a time.
constexpr std::size_t kWriteOut = 65536;

void write_out(std::ostream& out, std::string& text, bool last) {
  if (!last && text.size() < kWriteOut) return;
  out << text;
  text.clear();
}

void write_columns(std::ostream& out, const Table& t) {
  const std::size_t n = t.columns.size();
  std::vector<std::string> heading;
  heading.reserve(n);
  for (const std::string& c : t.columns) heading.push_back(upper_cased(c));
  std::vector<Table::Cell> heading_cells;
  heading_cells.reserve(n);
  for (const std::string& h : heading) heading_cells.push_back({h, utf8_characters(h)});
  std::vector<bool> right(n, false);
  for (std::size_t i = 0; i < n && i < t.numeric.size(); ++i) right[i] = t.numeric[i];
  std::vector<std::size_t> widths(n, 0);
  for (std::size_t i = 0; i < n; ++i)
    widths[i] = std::max(heading_cells[i].width, i < t.widths().size() ? t.widths()[i] : 0);
  std::size_t all_widths = 0;
  for (std::size_t w : widths) all_widths += w;
  // Each row is laid out in place in a buffer written out some 64 KiB at a
  // time: at most its bytes, its padding, the separators and the line end.
  std::string buffer(kWriteOut, ' ');
  std::size_t used = 0;
  std::size_t heading_bytes = 0;
  for (const std::string& h : heading) heading_bytes += h.size();
  const std::size_t most = std::max(heading_bytes, t.longest_row()) + all_widths + 2 * n + 1;
  auto write_row = [&](const std::vector<Table::Cell>& row) {
    if (used + most > buffer.size()) {
      out.write(buffer.data(), static_cast<std::streamsize>(used));
      used = 0;
      if (most > buffer.size()) buffer.resize(most);
    }
    char* const start = buffer.data() + used;
    char* o = start;
    for (std::size_t i = 0; i < n; ++i) {
      std::string_view text = row[i].text;
      std::size_t pad = widths[i] - row[i].width;
      if (i > 0) {
        *o++ = ' ';
        *o++ = ' ';
      }
      if (right[i]) o = std::fill_n(o, pad, ' ');
      o = std::copy(text.begin(), text.end(), o);
      // The last column's padding would be trimmed off again below.
      if (!right[i] && i + 1 < n) o = std::fill_n(o, pad, ' ');
    }
    while (o > start && o[-1] == ' ') --o;
    *o++ = '\n';
    used = static_cast<std::size_t>(o - buffer.data());
  };
  write_row(heading_cells);
  t.each_row(write_row);
  out.write(buffer.data(), static_cast<std::streamsize>(used));
}

void append_csv_field(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void write_csv(std::ostream& out, const Table& t) {
  std::string text;
  for (std::size_t i = 0; i < t.columns.size(); ++i) {
    if (i > 0) text += ',';
    append_csv_field(text, t.columns[i]);
  }
  text += "\r\n";
  t.each_row([&](const std::vector<Table::Cell>& row) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i > 0) text += ',';
      append_csv_field(text, row[i].text);
    }
    text += "\r\n";
    write_out(out, text, false);
  });
  write_out(out, text, true);
}

void append_json_string(std::string& s, std::string_view text) {
  s += '"';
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
  s += '"';
}

void write_json(std::ostream& out, const Table& t) {
  std::string text = "[";
  bool first = true;
  t.each_row([&](const std::vector<Table::Cell>& row) {
    text += first ? "\n " : ",\n ";
    first = false;
    text += '{';
    for (std::size_t i = 0; i < t.columns.size(); ++i) {
      std::string_view cell = row[i].text;
      bool number = i < t.numeric.size() && t.numeric[i] && !cell.empty();
      if (i > 0) text += ", ";
      append_json_string(text, t.columns[i]);
      text += ": ";
      if (number) {
        text += cell;
      } else {
        append_json_string(text, cell);
      }
    }
    text += '}';
    write_out(out, text, false);
  });
  text += first ? "]\n" : "\n]\n";
  write_out(out, text, true);
}

}  // namespace

Table entry_table() {
  // No numeric flags are set, so a ZIP such as 06111 stays a string in JSON and keeps its zero.
  Table t;
  t.columns = {"callsign", "home_bbs", "route", "date", "name", "zip", "location", "extra", "file"};
  return t;
}

void add_entry_row(Table& t, const Context& c, const EntryReading& f, const std::string& file) {
  t.add_shown_row(c, {f.callsign, f.home_bbs, f.route, f.date, f.name, f.zip, f.location, f.extra, file});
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
