#include "exchange/sent_ledger.h"

#include <stdexcept>
#include <unordered_map>

#include "entry/entry_date.h"

namespace plovan::wp {

namespace {

constexpr std::string_view kHeader = "plovan-wp sent 1";

// Calls |take| with each line of |text| without its LF (and a CR before it).
template <typename Take>
void each_line(std::string_view text, Take take) {
  int number = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    take(line, ++number);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
}

bool sent_on_or_after(const SentLine& s, const std::string& night) {
  return six_digits(s.night) && date_order(s.night) >= date_order(night);
}

}  // namespace

SentLedger read_ledger(std::string_view text) {
  SentLedger ledger;
  bool versioned =
      text.starts_with(kHeader) &&
      (text.size() == kHeader.size() || text[kHeader.size()] == '\n' || text[kHeader.size()] == '\r');
  each_line(text, [&](std::string_view line, int number) {
    if (line.empty()) return;
    if (!versioned) {
      ledger.push_back({"-", "-", line});
      return;
    }
    if (number == 1) return;
    std::size_t a = line.find(' ');
    std::size_t b = a == std::string_view::npos ? a : line.find(' ', a + 1);
    std::string_view night = line.substr(0, a);
    if (b == std::string_view::npos || (night != "-" && !six_digits(night)) || b == a + 1)
      throw std::runtime_error("line " + std::to_string(number) + " is not NIGHT BID LINE");
    ledger.push_back({night, line.substr(a + 1, b - a - 1), line.substr(b + 1)});
  });
  return ledger;
}

std::string ledger_text(const SentLedger& ledger) {
  std::size_t size = kHeader.size() + 1;
  for (const SentLine& s : ledger) size += s.night.size() + s.bid.size() + s.line.size() + 3;
  std::string out;
  out.reserve(size);
  out += kHeader;
  out += '\n';
  for (const SentLine& s : ledger) {
    out += s.night;
    out += ' ';
    out += s.bid;
    out += ' ';
    out += s.line;
    out += '\n';
  }
  return out;
}

Tonight lines_for_tonight(const std::vector<std::string_view>& lines, const SentLedger& ledger,
                          const std::optional<std::string>& again_since, std::string_view night,
                          std::string_view bid) {
  std::unordered_map<std::string_view, const SentLine*> sent;
  sent.reserve(ledger.size());
  for (const SentLine& s : ledger) {
    if (again_since && sent_on_or_after(s, *again_since)) continue;
    sent.emplace(s.line, &s);
  }
  Tonight t;
  t.after.reserve(lines.size());
  for (std::string_view line : lines) {
    if (auto was = sent.find(line); was != sent.end()) {
      t.after.push_back(*was->second);
      continue;
    }
    t.lines.push_back(line);
    t.after.push_back({night, bid, line});
  }
  return t;
}

}  // namespace plovan::wp
