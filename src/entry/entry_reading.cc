#include "entry/entry_reading.h"

#include <algorithm>

#include "platform/text.h"

namespace plovan {

namespace {

constexpr char kCtrlZ = 26;

}  // namespace

std::string_view EntryLine::readable() const {
  if (past_ctrl_z) return {};
  return text.substr(0, std::min(text.size(), text.find(kCtrlZ)));
}

std::vector<EntryLine> split_entry_lines(std::string_view content) {
  std::vector<EntryLine> lines;
  std::size_t at = 0;
  int number = 0;
  bool ended = false;
  while (at < content.size()) {
    EntryLine line;
    line.number = ++number;
    line.offset = at;
    line.past_ctrl_z = ended;
    std::size_t end = line_break_at(content, at);
    if (end == std::string_view::npos) end = content.size();
    std::size_t next = end;
    if (next < content.size()) next += content.compare(end, 2, "\r\n") == 0 ? 2 : 1;
    line.text = content.substr(at, end - at);
    line.ending = content.substr(end, next - end);
    if (line.text.find(kCtrlZ) != std::string_view::npos) ended = true;
    lines.push_back(line);
    at = next;
  }
  return lines;
}

void read_entry_line(std::string_view text, EntryReading& r) {
  r.verdict = split_entry_line(text, r.entry);
  const WpEntry& e = r.entry;
  r.callsign.assign(field_value(e.C));
  r.q_value.assign(field_value(e.Q));
  r.has_q = !e.Q.empty();
  r.has_o = !e.O.empty();
  std::string_view q = r.q_value;
  std::size_t dot = q.find('.');
  r.home_bbs.assign(q.substr(0, dot));
  if (dot != std::string::npos) {
    r.route.assign(q.substr(dot + 1));
  } else {
    r.route.clear();
  }
  r.date.assign(field_value(e.O));
  r.name.assign(field_value(e.N));
  r.zip.assign(field_value(e.Z));
  r.location.assign(field_value(e.L));
  r.extra.assign(field_value(e.E));
  r.dated = six_digits(r.date);
  r.order = r.dated ? date_order(r.date) : 0;
}

EntryReading read_entry_line(std::string_view text) {
  EntryReading r;
  read_entry_line(text, r);
  return r;
}

}  // namespace plovan
