/*
 * Cuts the content of a WP file into numbered lines and reads one line into its fields, callsign,
 * home board and date order. split_entry_lines keeps each line's offset and own line end, and
 * marks where the first Ctrl-Z falls, which readable() then uses to hide what follows it.
 * read_entry_line works on a single line's text and leaves Ctrl-Z to its caller.
 */
#include "entry/entry_reading.h"

#include <algorithm>

#include "platform/text.h"

namespace plovan {

namespace {

constexpr char kCtrlZ = 26;

}  // namespace

std::string_view EntryLine::readable() const {
  if (past_ctrl_z) return {};
  if (!holds_ctrl_z) return text;
  return text.substr(0, std::min(text.size(), text.find(kCtrlZ)));
}

std::vector<EntryLine> split_entry_lines(std::string_view content) {
  std::vector<EntryLine> lines;
  std::size_t at = 0;
  int number = 0;
  bool ended = false;
  // The first Ctrl-Z of the content, looked for once.
  const std::size_t ctrl_z = content.find(kCtrlZ);
  while (at < content.size()) {
    EntryLine line;
    line.number = ++number;
    line.offset = at;
    // Taken before this line's own Ctrl-Z is looked at, so the line holding it is still readable
    // up to it and only later lines count as past it.
    line.past_ctrl_z = ended;
    std::size_t end = line_break_at(content, at);
    if (end == std::string_view::npos) end = content.size();
    std::size_t next = end;
    // CR LF counts as one line end, a lone CR or LF as one too; a break at the very end adds no
    // empty last line.
    if (next < content.size()) next += content.compare(end, 2, "\r\n") == 0 ? 2 : 1;
    line.text = content.substr(at, end - at);
    line.ending = content.substr(end, next - end);
    if (!ended && ctrl_z != std::string_view::npos && ctrl_z < end) line.holds_ctrl_z = ended = true;
    lines.push_back(line);
    at = next;
  }
  return lines;
}

// Needs at least the two tag characters. In "C~W1AB Q~A1.B" the blank is at 6, so 4 characters
// from 2 give W1AB.
std::string_view entry_callsign(std::string_view text) {
  // Its C~ tag stands first, so its field runs from there to the first
  // blank, as split_entry_fields finds it.
  std::size_t blank = text.find(' ');
  return text.substr(2, (blank == std::string_view::npos ? text.size() : blank) - 2);
}

void read_entry_line(std::string_view text, EntryReading& r) {
  r.fields = split_entry_fields(text);
  r.verdict = judge_fields(r.fields);
  const EntryFields& f = r.fields;
  r.callsign = value_of(f.C);
  r.q_value = value_of(f.Q);
  r.has_q = !f.Q.empty();
  r.has_o = !f.O.empty();
  std::size_t dot = r.q_value.find('.');
  r.home_bbs = r.q_value.substr(0, dot);
  // Without a dot, npos + 1 would wrap to 0 and make the whole value the route.
  r.route = dot == std::string_view::npos ? std::string_view() : r.q_value.substr(dot + 1);
  r.date = value_of(f.O);
  r.name = value_of(f.N);
  r.zip = value_of(f.Z);
  r.location = value_of(f.L);
  r.extra = value_of(f.E);
  r.dated = six_digits(r.date);
  r.order = r.dated ? date_order(r.date) : 0;
}

WpEntry EntryReading::entry() const {
  WpEntry e;
  store_fields(fields, e);
  return e;
}

EntryReading read_entry_line(std::string_view text) {
  EntryReading r;
  read_entry_line(text, r);
  return r;
}

}  // namespace plovan
