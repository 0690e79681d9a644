#include "exchange/line_origins.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "entry/entry_date.h"
#include "exchange/message_line.h"
#include "exchange/state_file.h"
#include "exchange/update_filing.h"
#include "exchange/update_line.h"
#include "importers/strip_ssid.h"
#include "platform/durable_replace.h"
#include "platform/file_system.h"
#include "platform/text.h"
#include "shell/program.h"
#include "wpdb/wp_database.h"

namespace plovan::wp {

namespace {

constexpr std::string_view kHeader = "plovan-wp origins 1";

std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  while (!line.empty()) {
    std::size_t end = line.find(' ');
    words.push_back(line.substr(0, end));
    line.remove_prefix(end == std::string_view::npos ? line.size() : end + 1);
  }
  return words;
}

}  // namespace

std::string origin_key(std::string_view call) {
  // Most callsigns (those of the update lines, upper-cased by their reading)
  // hold no ".", "-" nor small letter: the key is the callsign itself.
  for (char c : call) {
    if (c == '.' || c == '-' || (c >= 'a' && c <= 'z')) {
      std::string key(without_ssid_pieces(call).first);  // before any ".", without its SSID
      upper_case(key);
      return key;
    }
  }
  return std::string(call);
}

LineOrigins::LineOrigins(std::string_view text) {
  for_each_state_line(text, kHeader, [this](int number, std::string_view line) {
    std::vector<std::string_view> w = words_of(line);
    if (w.size() != 5 || !six_digits(w[1]) || w[3].size() != 1 ||
        std::string_view("UGI").find(w[3][0]) == std::string_view::npos)
      throw std::runtime_error("line " + std::to_string(number) + " is not CALL YYMMDD HOME T FROM");
    by_call_[std::string(w[0])] = {std::string(w[1]),
                                   date_order(w[1]),
                                   std::string(w[2]),
                                   {w[3][0], w[4] == "-" ? "" : std::string(w[4])}};
  });
  written_ = LineOrigins::text();
}

LineOrigins LineOrigins::read(Program& p) { return of_text(read_text(p)); }

std::string LineOrigins::read_text(Program& p) {
  return p.fs.exists(kOriginsFile) ? read_file(p, kOriginsFile) : std::string();
}

LineOrigins LineOrigins::of_text(std::string_view text) {
  try {
    return LineOrigins(text);
  } catch (const std::runtime_error&) {
    // Records that cannot be read are no reason to stop a night: the lines
    // then take the rule of today until they are filed again.
    return LineOrigins();
  }
}

void LineOrigins::filed(const UpdateLine& u, std::string_view from) {
  auto [at, fresh] = by_call_.try_emplace(origin_key(u.call));
  // The same date again (the usual repeat of a line) is no newer.
  if (!fresh && at->second.date == u.date) return;
  const double order = date_order(u.date);
  if (!fresh && at->second.order >= order) return;
  at->second = {u.date, order, origin_key(u.home), {u.type, origin_key(from)}};
}

std::optional<Origin> LineOrigins::of(std::string_view call, std::string_view date,
                                      std::string_view home) const {
  auto at = by_call_.find(origin_key(call));
  if (at == by_call_.end() || at->second.date != date || at->second.home != origin_key(home))
    return std::nullopt;
  return at->second.origin;
}

void LineOrigins::watch(UpdateCounts& counts) {
  counts.filed = [this](const UpdateLine& u, std::string_view from) { filed(u, from); };
}

namespace {

// The first eight bytes of |key| as a number that orders as they do
// (bytes unsigned, as std::string orders them; a shorter key's missing
// bytes as zeros): most keys are told apart by it alone.
std::uint64_t first_eight(const std::string& key) {
  std::uint64_t n = 0;
  for (std::size_t i = 0; i < 8; ++i)
    n = (n << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0U);
  return n;
}

}  // namespace

std::string LineOrigins::text() const {
  using Entry = std::pair<const std::string, Record>;
  std::vector<std::pair<std::uint64_t, const Entry*>> sorted;
  sorted.reserve(by_call_.size());
  for (const auto& record : by_call_) sorted.emplace_back(first_eight(record.first), &record);
  // In the order of std::string's <, the keys compared whole only where
  // their first eight bytes are the same.
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second->first < b.second->first;
  });
  std::string out(kHeader);
  out += '\n';
  for (const auto& by_first : sorted) {
    const auto& [call, r] = *by_first.second;
    for (const std::string* word : {&call, &r.date, &r.home}) {
      out += *word;
      out += ' ';
    }
    out += r.origin.type;
    out += ' ';
    out += r.origin.from.empty() ? "-" : r.origin.from;
    out += '\n';
  }
  return out;
}

void LineOrigins::write(Program& p) {
  std::string now = text();
  if (now == written_) return;
  replace_file(p.fs, kOriginsFile, now);
  written_ = std::move(now);
}

}  // namespace plovan::wp
