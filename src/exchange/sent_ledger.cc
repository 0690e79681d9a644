#include "exchange/sent_ledger.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>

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

// The ledger's lines by their text, the first record of a line kept: a
// table of open places, as every line of a night is looked for in it.
class SentTable {
 public:
  explicit SentTable(std::size_t most) : places_(std::bit_ceil(2 * most + 2)) {}
  void add(const SentLine& s) {
    std::size_t at = place_of(s.line);
    if (places_[at] == nullptr) places_[at] = &s;
  }
  const SentLine* find(std::string_view line) const { return places_[place_of(line)]; }

 private:
  // An update line told apart by its length, its start (its date and
  // callsign) and its end (its name and QTH).
  static std::uint64_t hash(std::string_view line) {
    if (line.size() < 16) return std::hash<std::string_view>()(line);
    auto word = [&](std::size_t at) {
      std::uint64_t w = 0;
      std::memcpy(&w, line.data() + at, sizeof w);
      return w;
    };
    std::uint64_t h = line.size();
    for (std::uint64_t w : {word(0), word(8), word(line.size() - 8)}) h = (h ^ w) * 0x9E3779B97F4A7C15ULL;
    return h ^ (h >> 32);
  }
  // The place of |line|, or the empty place where it would go.
  std::size_t place_of(std::string_view line) const {
    const std::size_t mask = places_.size() - 1;
    for (std::size_t at = hash(line) & mask;; at = (at + 1) & mask)
      if (places_[at] == nullptr || places_[at]->line == line) return at;
  }
  std::vector<const SentLine*> places_;
};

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
  // Made at its size and filled in place: the ledger holds every line sent.
  std::string out(size, '\n');
  char* at = out.data();
  auto put = [&](std::string_view part, char after) {
    std::memcpy(at, part.data(), part.size());
    at += part.size();
    *at++ = after;
  };
  put(kHeader, '\n');
  for (const SentLine& s : ledger) {
    put(s.night, ' ');
    put(s.bid, ' ');
    put(s.line, '\n');
  }
  return out;
}

Tonight lines_for_tonight(const std::vector<std::string_view>& lines, const SentLedger& ledger,
                          const std::optional<std::string>& again_since, std::string_view night,
                          std::string_view bid) {
  SentTable sent(ledger.size());
  for (const SentLine& s : ledger) {
    if (again_since && sent_on_or_after(s, *again_since)) continue;
    sent.add(s);
  }
  Tonight t;
  t.after.reserve(lines.size());
  for (std::string_view line : lines) {
    if (const SentLine* was = sent.find(line)) {
      t.after.push_back(*was);
      continue;
    }
    t.lines.push_back(line);
    t.after.push_back({night, bid, line});
  }
  return t;
}

}  // namespace plovan::wp
