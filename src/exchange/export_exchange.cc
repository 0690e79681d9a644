/*
 * Turns white-pages entries into the text of an update message for another board. update_message
 * builds the whole message in memory and copies the entry lines as given; update_type_of and
 * without_home_ssid each work on one entry, and update_message calls neither. Callsigns are
 * compared through call_of, so case, SSID and the route after the first dot don't count.
 */
#include "exchange/export_exchange.h"

#include <optional>

#include "exchange/home_board.h"
#include "exchange/message_line.h"
#include "exchange/update_line.h"
#include "importers/strip_ssid.h"
#include "platform/text.h"
#include "shell/program.h"

namespace plovan::wp {

namespace {

std::string call_of(std::string_view text) {
  return upper_cased(without_ssid(text.substr(0, text.find('.'))));
}

}  // namespace

char update_type_of(std::string_view this_board, const WpEntry& e) {
  std::string home = call_of(field_value(e.Q));
  // An empty board name must not match an entry without a home board. This test comes first, so an
  // entry for this board itself gets U, not I.
  if (!this_board.empty() && home == call_of(this_board)) return 'U';
  if (home == call_of(field_value(e.C))) return 'I';
  return 'G';
}

WpEntry without_home_ssid(WpEntry e) {
  if (e.Q.empty()) return e;
  std::string_view value = field_value(e.Q);
  // The two pieces add up to less than the value only when an SSID was cut out.
  auto [call, rest] = without_ssid_pieces(value);
  // Most home boards have no SSID: a field already in the form is kept.
  if (call.size() + rest.size() == value.size() && e.Q.starts_with("Q~") && e.Q.ends_with(' ')) return e;
  e.Q = "Q~" + without_ssid(value) + " ";
  return e;
}

std::string this_board_route(Program& p) {
  std::optional<std::string> address = board_address(p, p.ZQ_SIGN);
  if (!address) return p.ZQ_SIGN;
  std::string q = without_ssid(*address);
  // An address found under another callsign is not used; the bare sign stands in.
  return call_of(q) == call_of(p.ZQ_SIGN) ? q : p.ZQ_SIGN;
}

std::string update_message(Program& p, std::string_view to_at, const std::string& now, std::string_view bid,
                           std::string_view lines, std::string_view line_end) {
  if (lines.empty()) return {};
  Address to = parse_address(to_at);
  std::string end(line_end);
  std::string route = "R:" + now + "Z @:" + this_board_route(p);
  // A QTH and ZIP only from this board's own entry: never a user's of the
  // same callsign.
  if (std::optional<std::string> line = board_own_entry(p, p.ZQ_SIGN)) {
    EntryReading own = read_entry_line(*line);
    if (!own.location.empty()) route.append(" [").append(own.location).append("]");
    // Blanks separate the parts of this line, so a ZIP holding one is left out.
    if (!own.zip.empty() && own.zip.find(' ') == std::string::npos) route.append(" Z:").append(own.zip);
  }
  std::string out = "SP " + to.call + (to.at.empty() ? "" : " @ " + to.at) + " < " + p.ZQ_SIGN + " $" +
                    std::string(bid) + end;
  out += "WP Update" + end + route + end + end;
  out.reserve(out.size() + lines.size() + 3 + end.size());  // the lines are copied once
  // Nothing is put between the lines and /EX, so they must bring their own last line end.
  out += lines;
  out += "/EX" + end;
  return out;
}

}  // namespace plovan::wp
