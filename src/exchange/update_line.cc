#include "exchange/update_line.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "entry/entry_date.h"
#include "importers/strip_ssid.h"
#include "platform/text.h"

namespace plovan::wp {

namespace {

using namespace peer_limits;

constexpr std::string_view kUnknown = "?";

// The first blank of [|at|, |end|), or |end|: eight bytes at a time
// where eight remain, since every line of a message is read word by word
// (inlined, as next_word is, into each word's reading).
[[gnu::always_inline]] inline const char* blank_at(const char* at, const char* end) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kTops = 0x8080808080808080;
  // The first byte read is the lowest only where the machine is little-endian.
  for (; std::endian::native == std::endian::little && end - at >= 8; at += 8) {
    std::uint64_t x = 0;
    std::memcpy(&x, at, 8);
    x ^= kOnes * ' ';  // a blank is now a zero byte
    // The lowest byte marked is the first zero byte (bytes above it may be
    // marked falsely, never those below).
    if (std::uint64_t zero = (x - kOnes) & ~x & kTops) return at + std::countr_zero(zero) / 8;
  }
  while (at < end && *at != ' ') ++at;
  return at;
}

// Takes the next word of |rest| (blanks before it skipped); empty when
// there is none.
[[gnu::always_inline]] inline std::string_view next_word(std::string_view& rest) {
  const char* at = rest.data();
  const char* end = at + rest.size();
  while (at < end && *at == ' ') ++at;
  const char* word_end = blank_at(at, end);
  std::string_view word(at, static_cast<std::size_t>(word_end - at));
  rest = std::string_view(word_end, static_cast<std::size_t>(end - word_end));
  return word;
}

// True when |word| is |expected|, byte for byte. Compared here, not by a
// call of memcmp for two or three bytes, since every line asks.
constexpr bool is_word(std::string_view word, std::string_view expected) {
  if (word.size() != expected.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k)
    if (word[k] != expected[k]) return false;
  return true;
}

// |field|, empty, takes |word|, or stays empty for "?".
void take_known(std::string& field, std::string_view word) {
  if (!is_word(word, kUnknown)) field.append(word);
}

// Appends the value of |field| to the update line |line|: "?" when absent;
// a one-word field has its blanks written as "_".
void append_word(std::string& line, const std::string& field, bool one_word) {
  std::string_view value = field_value(field);
  if (value.empty()) {
    line += kUnknown;
    return;
  }
  std::size_t from = line.size();
  line += value;
  if (one_word) std::replace(line.begin() + static_cast<std::ptrdiff_t>(from), line.end(), ' ', '_');
}

// judge_update after its test for control bytes.
PassedOver judge_fields(const UpdateLine& u, double tomorrow);

bool letters_and_digits(std::string_view call) {
  return !call.empty() && std::all_of(call.begin(), call.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
}

}  // namespace

std::string_view passed_over_text(PassedOver why) {
  switch (why) {
    case PassedOver::kNone:
      return "taken";
    case PassedOver::kNotAnUpdateLine:
      return "not an update line";
    case PassedOver::kBadDate:
      return "date not a day YYMMDD";
    case PassedOver::kBadType:
      return "update type not U, G or I";
    case PassedOver::kCallLength:
      return "callsign not 3 to 9 characters";
    case PassedOver::kHomeLength:
      return "hierarchical address over 40 characters";
    case PassedOver::kZipLength:
      return "ZIP over 8 characters";
    case PassedOver::kNameLength:
      return "name over 12 characters";
    case PassedOver::kQthLength:
      return "QTH over 30 characters";
    case PassedOver::kLineTooLong:
      return "line over 255 bytes";
    case PassedOver::kControlByte:
      return "control byte in the line";
    case PassedOver::kBadCallsign:
      return "callsign not of letters and digits";
    case PassedOver::kFutureDate:
      return "dated after tomorrow";
    case PassedOver::kTypeNotTaken:
      return "update type not taken";
    case PassedOver::kMessageLimit:
      return "new entries from one message";
    case PassedOver::kSenderLimit:
      return "new entries from one sender";
    case PassedOver::kThisBoard:
      return "this board's own entry";
  }
  return {};
}

bool looks_like_update_line(std::string_view text) {
  // A line that does not begin with a blank has its first word where it
  // begins: every line of a message asks.
  if (!text.empty() && text[0] != ' ')
    return text.size() >= 2 && text[0] == 'O' && text[1] == 'n' && (text.size() == 2 || text[2] == ' ');
  std::string_view rest = text;
  return is_word(next_word(rest), "On");
}

void parse_update_line(std::string_view text, std::string_view tomorrow, UpdateParse& out,
                       std::string_view judged) {
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  // The fields are assigned where they lie: a reading kept across lines
  // keeps its strings' room.
  UpdateLine& u = out.line;
  // Each emptied by name, not through a list: every line of a message asks.
  u.date.clear();
  u.call.clear();
  u.home.clear();
  u.zip.clear();
  u.name.clear();
  u.qth.clear();
  u.type = 'G';
  // Read word by word, given up at the first word out of place: most lines
  // of a message that are no update line fail at "On".
  std::string_view rest = text;
  const bool on = is_word(next_word(rest), "On");
  std::string_view date;
  std::string_view call;
  char type = 'G';  // a callsign without "/T" is a guess
  bool known_type = true;
  if (on) {
    date = next_word(rest);
    call = next_word(rest);
    if (std::size_t slash = call.rfind('/'); slash != std::string_view::npos) {
      std::string_view t = call.substr(slash + 1);
      known_type = is_word(t, "U") || is_word(t, "G") || is_word(t, "I");
      if (known_type) type = t[0];
      call = call.substr(0, slash);
    }
    // A type not judged: the rest of the line is not read at all.
    if (known_type && judged.find(type) == std::string_view::npos) {
      u.type = type;
      out.passed_over = PassedOver::kTypeNotTaken;
      return;
    }
  }
  out.passed_over = PassedOver::kControlByte;
  if (holds_control_byte(text)) return;
  out.passed_over = PassedOver::kNotAnUpdateLine;
  if (!on || !is_word(next_word(rest), "@")) return;
  std::string_view home = next_word(rest);
  if (!is_word(next_word(rest), "zip")) return;
  std::string_view zip = next_word(rest);
  std::string_view name = next_word(rest);
  std::string_view qth = trim_blanks(rest);
  if (name.empty() || qth.empty()) return;
  if (!known_type) {
    out.passed_over = PassedOver::kBadType;
    return;
  }
  u.type = type;
  // Appended to the fields emptied above: no replacement of what they held.
  u.date.append(date);
  u.call.append(call);
  upper_case(u.call);
  u.home.append(home);
  upper_case(u.home);
  take_known(u.zip, zip);
  take_known(u.name, name);
  take_known(u.qth, qth);
  // Tomorrow's order found once for all the lines a reading reads.
  if (out.tomorrow != tomorrow) {
    out.tomorrow.assign(tomorrow);
    out.tomorrow_order = date_order(tomorrow);
  }
  out.passed_over = judge_fields(u, out.tomorrow_order);  // the whole line holds no control byte
}

UpdateParse parse_update_line(std::string_view text, std::string_view tomorrow) {
  UpdateParse out;
  parse_update_line(text, tomorrow, out);
  return out;
}

PassedOver judge_update(const UpdateLine& u, std::string_view tomorrow) {
  for (const std::string* field : {&u.date, &u.call, &u.home, &u.zip, &u.name, &u.qth})
    if (holds_control_byte(*field)) return PassedOver::kControlByte;
  return judge_fields(u, date_order(tomorrow));
}

namespace {

PassedOver judge_fields(const UpdateLine& u, double tomorrow) {
  if (!real_date(u.date)) return PassedOver::kBadDate;
  if (date_order(u.date) > tomorrow) return PassedOver::kFutureDate;
  if (u.call.size() < kMinCall || u.call.size() > kMaxCall) return PassedOver::kCallLength;
  // A "." (the rest of an address) is no letter nor digit: the callsign is
  // judged without forming it. One of letters and digits alone (most) holds
  // no SSID to cut.
  if (!letters_and_digits(u.call)) {
    auto [call, rest] = without_ssid_pieces(u.call);
    if (!rest.empty() || !letters_and_digits(call)) return PassedOver::kBadCallsign;
  }
  if (u.home.size() > kMaxHome) return PassedOver::kHomeLength;
  if (u.zip.size() > kMaxZip) return PassedOver::kZipLength;
  if (u.name.size() > kMaxName) return PassedOver::kNameLength;
  if (u.qth.size() > kMaxQth) return PassedOver::kQthLength;
  return PassedOver::kNone;
}

}  // namespace

std::string update_text(const UpdateLine& u) {
  auto shown = [](const std::string& value) { return value.empty() ? kUnknown : std::string_view(value); };
  // Appended into one string made large enough at once.
  std::string text;
  text.reserve(32 + u.date.size() + u.call.size() + u.home.size() + u.zip.size() + u.name.size() +
               u.qth.size());
  for (std::string_view part :
       {std::string_view("On "), std::string_view(u.date), std::string_view(" "), std::string_view(u.call),
        std::string_view("/"), std::string_view(&u.type, 1), std::string_view(" @ "),
        std::string_view(u.home), std::string_view(" zip "), shown(u.zip), std::string_view(" "),
        shown(u.name), std::string_view(" "), shown(u.qth)})
    text += part;
  return text;
}

void entry_of(const UpdateLine& u, WpEntry& e) {
  // Each field formed where the entry's last one was, not allocated anew.
  e.assign(values_of(u, u.call));
  if (e.C.find('-') != std::string::npos) e.C = strip_ssid(e.C);
}

std::string wp_line_of(const UpdateLine& u) {
  WpEntry e;
  entry_of(u, e);
  std::string line = e.entry_line();
  line.resize(line.size() - 2);  // without CR LF
  return line;
}

bool has_update_date(const WpEntry& e) { return real_date(field_value(e.O)); }

std::optional<std::string> update_line_of(const WpEntry& e, char type) {
  if (!has_update_date(e)) return std::nullopt;
  std::string_view date = field_value(e.O);
  std::string line;
  line.reserve(32 + e.C.size() + e.Q.size() + e.Z.size() + e.N.size() + e.L.size());
  line += "On ";
  line += date;
  line += ' ';
  append_word(line, e.C, true);
  line += '/';
  line += type;
  line += " @ ";
  append_word(line, e.Q, true);
  line += " zip ";
  append_word(line, e.Z, true);
  line += ' ';
  append_word(line, e.N, true);
  line += ' ';
  append_word(line, e.L, false);
  return line;
}

}  // namespace plovan::wp
