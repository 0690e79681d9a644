#include "exchange/message_line.h"

#include <vector>

#include "exchange/update_line.h"
#include "importers/strip_ssid.h"
#include "platform/text.h"
#include "platform/wildcard.h"

namespace plovan::wp {

namespace {

using peer_limits::kMaxCall;
using peer_limits::kMinCall;

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Calls |take| with each word of |text| parted by blanks or tabs.
template <class Take>
void each_word(std::string_view text, const Take& take) {
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && is_blank(text[at])) ++at;
    std::size_t end = at;
    while (end < text.size() && !is_blank(text[end])) ++end;
    if (end > at) take(text.substr(at, end - at));
    at = end;
  }
}

// The words of |text| parted by blanks or tabs, a CR at its end ignored.
std::vector<std::string_view> words_of(std::string_view text) {
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  std::vector<std::string_view> words;
  each_word(text, [&](std::string_view word) { words.push_back(word); });
  return words;
}

std::string upper(std::string_view word) { return upper_cased(std::string(word)); }

bool same_word(std::string_view word, std::string_view upper_word) { return upper(word) == upper_word; }

// The first element of a board's address: its callsign.
std::string_view board_of(std::string_view address) { return address.substr(0, address.find('.')); }

bool digits(std::string_view text, std::size_t n) {
  if (text.size() != n) return false;
  for (char c : text)
    if (!is_digit(c)) return false;
  return true;
}

// A query's callsign: letters, digits, "-" and the wildcards "*" and "?";
// without a wildcard it must be a callsign.
bool pattern_shaped(std::string_view word) {
  if (word.empty() || word.size() > kMaxCall) return false;
  if (!has_wildcard(word)) return callsign_shaped(word);
  for (char c : word)
    if (!is_letter(c) && !is_digit(c) && c != '-' && c != '*' && c != '?') return false;
  return true;
}

}  // namespace

bool callsign_shaped(std::string_view word) {
  std::string_view call = word.substr(0, word.find('-'));
  if (call.size() < kMinCall || call.size() > kMaxCall) return false;
  if (call.size() < word.size()) {
    std::string_view ssid = word.substr(call.size() + 1);
    if (ssid.empty() || ssid.size() > 2 || !digits(ssid, ssid.size())) return false;
  }
  bool letter = false;
  bool digit = false;
  for (char c : call) {
    letter = letter || is_letter(c);
    digit = digit || is_digit(c);
    if (!is_letter(c) && !is_digit(c)) return false;
  }
  return letter && digit;
}

std::optional<CommandLine> parse_command_line(std::string_view text) {
  std::vector<std::string_view> w = words_of(text);
  if (w.size() < 4) return std::nullopt;
  std::string kind = upper(w[0]);
  if (kind != "SP" && kind != "SB" && kind != "ST") return std::nullopt;
  CommandLine c;
  c.kind = kind[1];
  c.to = w[1];
  std::size_t at = 2;
  if (w[at] == "@") {
    if (w.size() < 6) return std::nullopt;
    c.at = w[at + 1];
    at += 2;
  }
  if (w[at] != "<" || at + 1 >= w.size()) return std::nullopt;
  c.from = upper(w[at + 1]);
  at += 2;
  if (at < w.size()) {
    if (!w[at].starts_with("$") || at + 1 < w.size()) return std::nullopt;
    c.bid = w[at].substr(1);
  }
  if (c.to.find_first_of("@<") != std::string::npos || c.from.find_first_of("@<") != std::string::npos)
    return std::nullopt;
  return c;
}

std::optional<RouteLine> parse_route_line(std::string_view text) {
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  if (!text.starts_with("R:")) return std::nullopt;
  std::string_view rest = text.substr(2);
  // YYMMDD/HHMM, the "z" of UTC after it
  if (rest.size() < 11 || !digits(rest.substr(0, 6), 6) || rest[6] != '/' || !digits(rest.substr(7, 4), 4))
    return std::nullopt;
  RouteLine r;
  r.date = rest.substr(0, 6);
  r.time = rest.substr(7, 4);
  rest.remove_prefix(11);
  if (!rest.empty() && (rest[0] == 'z' || rest[0] == 'Z')) rest.remove_prefix(1);
  if (!rest.empty() && !is_blank(rest[0])) return std::nullopt;
  // The QTH in brackets may hold blanks: it is taken first, the words around it after.
  std::size_t open = rest.find('[');
  std::size_t close = open == std::string_view::npos ? open : rest.find(']', open);
  std::string_view before = rest;
  std::string_view after;
  if (close != std::string_view::npos) {
    r.qth = trim_blanks(rest.substr(open + 1, close - open - 1));
    before = rest.substr(0, open);
    after = rest.substr(close + 1);
  }
  // The words before the brackets, then those after, as words_of would
  // part them joined by a blank: a CR at the end of the last is none.
  std::string_view& last = close != std::string_view::npos ? after : before;
  if (!last.empty() && last.back() == '\r') last.remove_suffix(1);
  auto take = [&r](std::string_view word) {
    if (word.starts_with("@:") && r.address.empty()) {
      // Cut of its SSID, then upper-cased in place: the cut is the same
      // either way, since upper-casing changes only a to z.
      r.address = without_ssid(word.substr(2));
      upper_case(r.address);
    } else if (word.starts_with("Z:") && r.zip.empty()) {
      r.zip = word.substr(2);
    }
  };
  each_word(before, take);
  each_word(after, take);
  r.board = board_of(r.address);
  if (!callsign_shaped(r.board)) return std::nullopt;
  return r;
}

WpRequest parse_wp_request(std::string_view text) {
  std::vector<std::string_view> w = words_of(text);
  WpRequest r;
  if (w.size() == 2 && (w[1] == "?" || same_word(w[1], "QTH?")) && pattern_shaped(w[0])) {
    r.kind = WpRequest::kQuery;
    r.call = upper(w[0]);
  } else if (w.size() == 4 && same_word(w[0], "DE") && w[2] == "@" && callsign_shaped(w[1]) &&
             callsign_shaped(board_of(w[3]))) {
    r.kind = WpRequest::kReplyTo;
    r.call = upper(w[1]);
    r.board = upper(w[3]);
  } else if (w.size() >= 3 && callsign_shaped(w[0]) && callsign_shaped(w.back()) &&
             w.back().size() <= kMaxCall) {
    std::string_view first = w[1];
    std::string_view last = w[w.size() - 2];
    std::string_view qth(first.data(), static_cast<std::size_t>(last.data() + last.size() - first.data()));
    for (std::size_t i = 1; i + 1 < w.size(); ++i)
      if (w[i] == "@" || w[i] == "?" || w[i] == "<") return r;
    r.kind = WpRequest::kOldUpdate;
    r.call = upper(w[0]);
    r.board = upper(w.back());
    r.qth = qth;
  }
  return r;
}

std::optional<std::string> header_value(std::string_view text, std::string_view name) {
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  if (text.size() <= name.size() || text[name.size()] != ':') return std::nullopt;
  if (upper(text.substr(0, name.size())) != upper(name)) return std::nullopt;
  return std::string(trim_blanks(text.substr(name.size() + 1)));
}

Address parse_address(std::string_view text) {
  Address a;
  std::size_t at = text.find('@');
  a.call = upper(trim_blanks(text.substr(0, at)));
  if (at != std::string_view::npos) a.at = upper(trim_blanks(text.substr(at + 1)));
  return a;
}

bool ends_message(std::string_view text) {
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  // Tested a byte at a time, as upper-cased: every line of a message file is
  // tested, and no string is made of it. Most begin with neither a blank
  // nor the "/".
  if (!text.empty() && text.front() != ' ' && text.front() != '/') return false;
  std::string_view word = trim_blanks(text);
  return word.size() == 3 && word[0] == '/' && upper_key(word[1]) == 'E' && upper_key(word[2]) == 'X';
}

}  // namespace plovan::wp
