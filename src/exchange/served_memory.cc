/*
 * Decides which messages of a file go on to a sink, and remembers the keys of those served. R:
 * lines gather before the head; a message with a BID is then judged at once, while one without is
 * held until its end. The key and the origin board are worked out from the gathered message, and
 * the memory turns its text into records, drops the old ones and writes the rest back.
 */
#include "exchange/served_memory.h"

#include <cstdint>
#include <stdexcept>

#include "entry/entry_date.h"
#include "exchange/state_file.h"
#include "importers/strip_ssid.h"
#include "platform/text.h"

namespace plovan::wp {

namespace {

constexpr std::string_view kHeader = "plovan-wp served 1";

// FNV-1a over the text, 64 bits from |seed|.
class Digest {
 public:
  explicit Digest(std::uint64_t seed) : h_(seed) {}
  void add(std::string_view text) {
    // The cast keeps a byte above 0x7F from being sign-extended, which would flip the upper bits
    // of the state as well.
    for (char ch : text) {
      h_ ^= static_cast<unsigned char>(ch);
      h_ *= 0x100000001b3ULL;
    }
    // A separator, so that "AB" "C" and "A" "BC" differ.
    h_ ^= 0x1f;
    h_ *= 0x100000001b3ULL;
  }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_;
};

std::string hex(std::uint64_t v) {
  std::string out(16, '0');
  // Digits are filled from the right, lowest four bits first, so 0x1f gives fourteen zeros and
  // "1f". The fixed width keeps the two halves of a digest key apart.
  for (int i = 15; i >= 0; --i, v >>= 4) out[static_cast<std::size_t>(i)] = "0123456789abcdef"[v & 15];
  return out;
}

}  // namespace

std::string message_key(const WholeMessage& m) {
  // This path reads no body line, which is what lets head() ask for a verdict before the body has
  // come. The differing first characters keep a BID from ever equalling a digest.
  if (!m.head.bid.empty()) return "$" + upper_cased(m.head.bid);
  // Two digests of different seeds: 128 bits, so that two messages never
  // meet by chance.
  Digest a(0xcbf29ce484222325ULL);
  Digest b(0x84222325cbf29ce4ULL);
  auto add = [&](std::string_view text) {
    a.add(text);
    b.add(text);
  };
  const MessageHead& h = m.head;
  for (std::string_view part : {std::string_view(h.command), std::string_view(h.from), std::string_view(h.to),
                                std::string_view(h.at), std::string_view(h.title)})
    add(part);
  for (const RouteLine& r : m.routes)
    for (std::string_view part : {r.date, r.time, r.address, r.qth, r.zip}) add(part);
  for (const auto& [text, too_long] : m.lines) add(text);
  return "#" + hex(a.value()) + hex(b.value());
}

std::string origin_board(const WholeMessage& m) {
  if (!m.routes.empty()) return m.routes.back().board;
  // Only the part before the first dot names the board: "K1ABC.MA.USA" gives "K1ABC". Without a
  // dot, find gives npos and the whole text is taken.
  if (!m.head.reply_at.empty())
    return upper_cased(without_ssid(m.head.reply_at.substr(0, m.head.reply_at.find('.'))));
  return upper_cased(without_ssid(m.head.from));
}

// The R: lines must have come by now: route() only stores them, so one arriving after a message
// was told here would not reach the sink. Without a BID the state stays kHeld and end() decides.
void WholeMessages::head(const MessageHead& h) {
  message_.head = h;
  if (h.bid.empty()) return;
  body_ = keep_(message_) ? Body::kTold : Body::kDropped;
  if (body_ == Body::kTold) tell_top(message_);
}

void WholeMessages::tell_top(const WholeMessage& m) {
  for (const RouteLine& r : m.routes) to_.route(r);
  to_.head(m.head);
}

void WholeMessages::line(std::string_view text, bool too_long) {
  if (body_ == Body::kTold) return to_.line(text, too_long);
  if (body_ == Body::kDropped) return;
  if (spare_.empty()) {
    message_.lines.emplace_back(text, too_long);
    return;
  }
  // A spare string still holds an earlier message's text and flag, so both are overwritten below.
  message_.lines.push_back(std::move(spare_.back()));
  spare_.pop_back();
  message_.lines.back().first.assign(text);
  message_.lines.back().second = too_long;
}

void WholeMessages::end() {
  // The message and its state are taken out and reset before the sink or the callback runs, so if
  // either throws, the next message still starts empty and held. A dropped message matches neither
  // branch below, and the sink hears nothing of its end.
  WholeMessage m = std::move(message_);
  message_ = WholeMessage{};
  const Body body = body_;
  body_ = Body::kHeld;
  if (body == Body::kTold) {
    to_.end();
  } else if (body == Body::kHeld && keep_(m)) {
    tell_top(m);
    for (const auto& [text, too_long] : m.lines) to_.line(text, too_long);
    to_.end();
  }
  // A message's lines are held in the storage of the last one's, not
  // allocated line by line again.
  for (std::pair<std::string, bool>& l : m.lines) spare_.push_back(std::move(l));
  m.lines.clear();
  message_.lines = std::move(m.lines);
  // Its R: lines' room too.
  m.routes.clear();
  message_.routes = std::move(m.routes);
}

ServedMemory::ServedMemory(std::string_view text, std::string today, std::string_view first_kept)
    : today_(std::move(today)) {
  const double kept = date_order(first_kept);
  for_each_state_line(text, kHeader, [&](int number, std::string_view line) {
    std::size_t blank = line.find(' ');
    std::string_view night = line.substr(0, blank);
    // The form is checked before the age, so a malformed record raises even when its night is long
    // past. Only the first blank splits the line; a key may hold more of them.
    if (blank == std::string_view::npos || !six_digits(night) || blank + 1 == line.size())
      throw std::runtime_error("line " + std::to_string(number) + " is not NIGHT KEY");
    // A record of the night first_kept itself stays: with 261104, 261101 is forgotten and 261104
    // is not.
    if (date_order(night) < kept) return;
    std::string key(line.substr(blank + 1));
    if (known_.contains(key)) return;
    // The set gets its copy before the key is moved into the list. The set answers lookups and the
    // list keeps the order for text(), so a key must enter both.
    known_.insert(key);
    served_.emplace_back(night, std::move(key));
  });
}

bool ServedMemory::seen(const std::string& key) {
  if (known_.contains(key)) return true;
  known_.insert(key);
  served_.emplace_back(today_, key);
  return false;
}

std::string ServedMemory::text() const {
  std::string out(kHeader);
  out += '\n';
  for (const auto& [night, key] : served_) {
    out += night;
    out += ' ';
    out += key;
    out += '\n';
  }
  return out;
}

}  // namespace plovan::wp
