/*
 * Builds message identifiers from a running count in base 36 and the station's callsign, and keeps
 * that count in a state file. The constructor loads the count, next() advances it in memory only,
 * and commit() stores it. Without a commit() after next(), a later run gives the same identifiers
 * again.
 */
#include "exchange/message_ids.h"

#include <charconv>
#include <stdexcept>

#include "exchange/message_line.h"
#include "importers/strip_ssid.h"
#include "platform/durable_replace.h"
#include "platform/failure.h"
#include "platform/file_system.h"
#include "shell/program.h"
#include "wpdb/wp_database.h"

namespace plovan::wp {

namespace {

constexpr std::string_view kHeader = "plovan-wp bids 1";
constexpr std::size_t kMostBid = 12;

}  // namespace

std::string bid_of(std::uint64_t n, std::string_view sign) {
  std::string board = without_ssid(sign);
  // "W" and "_" besides the board; at least three digits of the count.
  std::size_t digits = kMostBid > board.size() + 5 ? kMostBid - 2 - board.size() : 3;
  std::uint64_t range = 1;
  for (std::size_t i = 0; i < digits && range < (UINT64_MAX / 36); ++i) range *= 36;
  // The count wraps when its digits run out: N0CALL leaves room for four, so 1679616 (36 to the
  // 4th) gives W0_N0CALL, as 0 does.
  n %= range;
  std::string count;
  do {
    count.insert(count.begin(), "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[n % 36]);
    n /= 36;
  } while (n > 0);
  return "W" + count + "_" + board;
}

MessageIds::MessageIds(Program& p) : p_(p) {
  if (!p_.fs.exists(kBidFile)) return;
  std::string text = read_file(p_, kBidFile);
  // The header, then the last count given.
  std::size_t end = text.find('\n');
  if (end == std::string::npos || std::string_view(text).substr(0, end) != kHeader)
    throw std::runtime_error("line 1 is not \"" + std::string(kHeader) + "\"");
  std::string_view count = std::string_view(text).substr(end + 1);
  while (!count.empty() && (count.back() == '\n' || count.back() == '\r')) count.remove_suffix(1);
  auto [at, ec] = std::from_chars(count.data(), count.data() + count.size(), last_);
  // The number must fill the rest of the text: an empty count or a further line throws.
  if (ec != std::errc() || at != count.data() + count.size())
    throw std::runtime_error("line 2 is not the count of the BIDs given");
  written_ = last_;
}

std::string MessageIds::next() { return bid_of(++last_, p_.ZQ_SIGN); }

std::string MessageIds::peek() const { return bid_of(last_ + 1, p_.ZQ_SIGN); }

void MessageIds::commit() {
  if (last_ == written_) return;
  replace_file(p_.fs, kBidFile, std::string(kHeader) + "\n" + std::to_string(last_) + "\n");
  // Set only after the write, so if that throws, the next commit() tries again.
  written_ = last_;
}

}  // namespace plovan::wp
