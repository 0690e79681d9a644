/*
 * Turns lines on file into table rows. stored_fields splits a line into an entry's tagged fields;
 * EntryTable strips the tags again and appends the values to the caller's string, quoted as CSV or
 * escaped as JSON. The constructor writes the table's start, so finish has to follow the last add
 * to close a JSON array.
 */
#include "wp/entry_table.h"

#include <array>
#include <cstdio>

#include "platform/text.h"

namespace plovan::wp {

namespace {

constexpr std::array<std::string_view, 9> kColumns = {"callsign", "home_bbs", "route", "date", "name",
                                                      "zip",      "location", "extra", "file"};

// Drops the two-byte tag and trims the rest; an absent field gives an empty view. The result
// points into |field|, which must outlive it.
std::string_view value_of(const std::string& field) {
  return field.size() < 2 ? std::string_view() : trim_blanks(std::string_view(field).substr(2));
}

std::string csv_cell(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string json_string(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20 || b == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", b);
      out += escaped;
    } else {
      // Bytes from 0x80 up go out as they are, so valid JSON needs a |shown| that gives UTF-8.
      out += c;
    }
  }
  out += '"';
  return out;
}

}  // namespace

WpEntry stored_fields(std::string_view line) {
  WpEntry e;
  std::array<std::string*, 7> fields = {&e.C, &e.Q, &e.O, &e.E, &e.N, &e.Z, &e.L};
  static constexpr std::array<std::string_view, 6> kTags = {" Q~", " O~", " E~", " N~", " Z~", " L~"};
  std::size_t start = 0;
  std::string* field = fields[0];
  for (std::size_t i = 0; i < kTags.size(); ++i) {
    std::size_t at = line.find(kTags[i], start);
    if (at == std::string_view::npos) continue;
    // The match starts at the blank before the tag, and + 1 keeps that blank with the earlier
    // field: in "C~K1AB Q~W1ABC" it lies at 6, so C gets the first 7 bytes and Q starts at 7.
    field->assign(line.substr(start, at + 1 - start));
    start = at + 1;
    field = fields[i + 1];
  }
  field->assign(line.substr(start));
  if (!field->ends_with(' ')) *field += ' ';
  return e;
}

// |out| is held by reference and must outlive the table.
EntryTable::EntryTable(TableFormat format, Shown shown, std::string& out)
    : format_(format), shown_(std::move(shown)), out_(out) {
  if (format_ == TableFormat::kJson) {
    out_ += "[";
    return;
  }
  for (std::size_t i = 0; i < kColumns.size(); ++i) {
    if (i > 0) out_ += ',';
    out_ += kColumns[i];
  }
  out_ += "\r\n";
}

void EntryTable::add(const WpEntry& e, std::string_view file) {
  std::string_view q = value_of(e.Q);
  // W1ABC.#NEB.MA.USA.NA gives home_bbs W1ABC and route #NEB.MA.USA.NA; without a dot the route is
  // empty.
  std::size_t dot = q.find('.');
  // Must keep the order of kColumns, which names the values by index.
  std::array<std::string_view, 9> values = {
      value_of(e.C), q.substr(0, dot), dot == std::string_view::npos ? std::string_view() : q.substr(dot + 1),
      value_of(e.O), value_of(e.N),    value_of(e.Z),
      value_of(e.L), value_of(e.E),    file};
  if (format_ == TableFormat::kCsv) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i > 0) out_ += ',';
      out_ += csv_cell(shown_(values[i]));
    }
    out_ += "\r\n";
    return;
  }
  out_ += any_ ? ",\n {" : "\n {";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out_ += ", ";
    out_ += json_string(std::string(kColumns[i]));
    out_ += ": ";
    out_ += json_string(shown_(values[i]));
  }
  out_ += '}';
  any_ = true;
}

void EntryTable::finish() {
  if (format_ == TableFormat::kJson) out_ += any_ ? "\n]\n" : "]\n";
}

}  // namespace plovan::wp
