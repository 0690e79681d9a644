#include "exchange/export_exchange.h"

#include <optional>

#include "exchange/message_line.h"
#include "exchange/update_line.h"
#include "importers/strip_ssid.h"
#include "platform/text.h"
#include "shell/program.h"
#include "wpdb/wp_database.h"
#include "wpdb/wp_file.h"

namespace plovan::wp {

namespace {

std::string call_of(std::string_view text) {
  return upper_cased(without_ssid(text.substr(0, text.find('.'))));
}

// This board's own entry, its fields as the merge reads them.
std::optional<WpEntry> own_entry(Program& p) {
  std::optional<std::string> file = wp_file_name(p, "C~" + p.ZQ_SIGN + " ");
  if (!file || !p.fs.exists(*file)) return std::nullopt;
  std::string content = read_file(p, *file);
  for (const EntryLine& l : split_entry_lines(content)) {
    if (!l.is_entry()) continue;
    WpEntry e = read_entry_line(l.readable()).entry;
    if (call_of(field_value(e.C)) == call_of(p.ZQ_SIGN)) return e;
  }
  return std::nullopt;
}

}  // namespace

char update_type_of(std::string_view this_board, const WpEntry& e) {
  std::string home = call_of(field_value(e.Q));
  if (!this_board.empty() && home == call_of(this_board)) return 'U';
  if (home == call_of(field_value(e.C))) return 'I';
  return 'G';
}

WpEntry without_home_ssid(WpEntry e) {
  if (!e.Q.empty()) e.Q = "Q~" + without_ssid(field_value(e.Q)) + " ";
  return e;
}

std::string update_message(Program& p, std::string_view to_at, const std::string& now, std::string_view bid,
                           std::string_view lines, std::string_view line_end) {
  if (lines.empty()) return {};
  Address to = parse_address(to_at);
  std::string end(line_end);
  std::string route = "R:" + now + "Z @:" + p.ZQ_SIGN;
  if (std::optional<WpEntry> own = own_entry(p)) {
    std::string q = without_ssid(field_value(own->Q));
    if (q.find('.') != std::string::npos && call_of(q) == call_of(p.ZQ_SIGN)) route = "R:" + now + "Z @:" + q;
    if (std::string qth(field_value(own->L)); !qth.empty()) route += " [" + qth + "]";
    if (std::string zip(field_value(own->Z)); !zip.empty() && zip.find(' ') == std::string::npos)
      route += " Z:" + zip;
  }
  std::string out = "SP " + to.call + (to.at.empty() ? "" : " @ " + to.at) + " < " + p.ZQ_SIGN + " $" +
                    std::string(bid) + end;
  out += "WP Update" + end + route + end + end;
  out += lines;
  out += "/EX" + end;
  return out;
}

}  // namespace plovan::wp
