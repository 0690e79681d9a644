#include "entry/lookup_pieces.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/stop_signal.h"
#include "platform/text.h"

namespace plovan {

namespace {

constexpr std::size_t kPiece = 10000;  // the most of the lookup file held at once
constexpr std::size_t kExtract = 80;   // the part of a line the address is taken from
constexpr std::size_t kGram = 4;
constexpr std::size_t kGroups = 64;

std::size_t skip_control_front(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 32) ++i;
  return i;
}

}  // namespace

LookupPiece read_lookup_piece(File& file, std::int64_t length, std::int64_t pos, std::string& buffer) {
  LookupPiece out;
  bool whole_piece =
      length > static_cast<std::int64_t>(kPiece) && length - pos >= static_cast<std::int64_t>(kPiece);
  std::size_t want = whole_piece ? kPiece : static_cast<std::size_t>(length - pos);
  // The buffer only grows (with room for the CR LF of the last piece): a
  // string resized up again would blank its bytes before every read.
  if (buffer.size() < want + 2) buffer.resize(want + 2);
  std::size_t got = file.read_at(pos, buffer.data(), want);
  upper_case(buffer.data(), got);
  std::size_t front = skip_control_front(std::string_view(buffer).substr(0, got));
  if (front == got) {
    out.blank = true;
    return out;
  }
  if (whole_piece) {
    std::string_view text = std::string_view(buffer).substr(front, got - front);
    // The piece ends with its last complete line; a run without any LF is
    // searched whole so that the search always moves on.
    std::size_t lf = text.rfind('\n');
    if (lf != std::string_view::npos) text = text.substr(0, lf + 1);
    out.text = text;
    out.next = pos + static_cast<std::int64_t>(front + text.size());
    return out;
  }
  std::size_t end = got;
  while (end > front && static_cast<unsigned char>(buffer[end - 1]) <= 32) --end;
  buffer[end] = '\r';
  buffer[end + 1] = '\n';
  out.text = std::string_view(buffer).substr(front, end + 2 - front);
  out.next = length;
  out.last = true;
  return out;
}

std::size_t find_key(std::string_view text, std::string_view key) {
  if (key.empty()) return 0;
  if (key.size() > text.size()) return std::string_view::npos;
  std::size_t from = 0;
#if defined(__SSE2__)
  // The key's first and last bytes tested at sixteen places at once: its
  // first letter stands on most lines of a lookup file, both seldom.
  const std::size_t k = key.size();
  if (k >= 2) {
    const __m128i first = _mm_set1_epi8(key.front());
    const __m128i last = _mm_set1_epi8(key.back());
    for (; from + 16 <= text.size() - k + 1; from += 16) {
      __m128i heads;
      __m128i tails;
      std::memcpy(&heads, text.data() + from, 16);
      std::memcpy(&tails, text.data() + from + k - 1, 16);
      auto hits = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(heads, first), _mm_cmpeq_epi8(tails, last))));
      for (; hits != 0; hits &= hits - 1) {
        std::size_t at = from + static_cast<std::size_t>(std::countr_zero(hits));
        if (std::memcmp(text.data() + at + 1, key.data() + 1, k - 2) == 0) return at;
      }
    }
  }
#endif
  // memmem for the places left: a search that tried every place where the
  // key's first letter stands would be slow.
  const void* hit = ::memmem(text.data() + from, text.size() - from, key.data(), key.size());
  return hit == nullptr ? std::string_view::npos
                        : static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
}

std::string route_at(std::string_view text, std::size_t at) {
  std::string_view extract = text.substr(at, kExtract);
  // Cut at the line end, also a lone LF (a lookup file written on Unix), so
  // that the route never takes the next line along.
  extract = extract.substr(0, line_break_at(extract));
  std::size_t blank = extract.find(' ');
  if (blank == std::string_view::npos) return "";  // the word runs to the end of the extract
  extract.remove_prefix(blank + 1);
  while (!extract.empty() && extract.front() == ' ') extract.remove_prefix(1);
  return std::string(extract.substr(0, extract.find(' ')));
}

std::optional<std::string> search_lookup_file(File& file, const std::string& key) {
  std::int64_t length = file.length();
  std::string buffer;
  for (std::int64_t pos = 0;;) {
    check_stop_signal();  // a lookup file may be very long
    LookupPiece piece = read_lookup_piece(file, length, pos, buffer);
    // A text with nothing but control characters holds no line: the lookup
    // fails (as the character code of an empty text did), for the caller.
    if (piece.blank) throw Failure{error::kBadArgument};
    std::size_t at = find_key(piece.text, key);
    if (at != std::string_view::npos) return route_at(piece.text, at);
    if (piece.last) return std::nullopt;
    pos = piece.next;
  }
}

std::uint32_t LookupIndex::hash(std::string_view four) {
  std::uint32_t v = 0;
  for (char c : four) v = v << 8 | static_cast<unsigned char>(c);
  return hash_of(v);
}

std::uint64_t LookupIndex::bit_of(std::size_t piece) const {
  std::size_t group = piece / group_size_;
  return std::uint64_t{1} << (group < kGroups ? group : kGroups - 1);
}

void LookupIndex::reset(std::int64_t length) {
  length_ = length;
  starts_.clear();
  next_ = 0;
  ended_ = false;
  blank_ = false;
  // Pieces end early only at a LF, so this many groups hold them all but
  // for files of very short pieces, whose later pieces share the last group.
  std::size_t pieces = static_cast<std::size_t>(length_) / kPiece + 1;
  group_size_ = (pieces + kGroups - 1) / kGroups;
  groups_.assign(std::size_t{1} << kHashBits, 0);
  texts_.clear();
  kept_ = 0;
  block_bits_.clear();
  first_block_.clear();
}

void LookupIndex::add(std::int64_t pos, std::string_view text) {
  std::uint64_t bit = bit_of(starts_.size());
  starts_.push_back(pos);
  bool keep = texts_.size() + 1 == starts_.size() && kept_ + text.size() <= kKeptBytes;
  std::uint64_t* blocks = nullptr;
  if (keep) {
    texts_.emplace_back(text);
    kept_ += text.size();
    first_block_.push_back(block_bits_.size() / kBlockWords);
    block_bits_.resize(block_bits_.size() + (text.size() + kBlock - 1) / kBlock * kBlockWords, 0);
    blocks = block_bits_.data() + first_block_.back() * kBlockWords;
  }
  // The four bytes at each place, rolled on a byte at a time; a kept piece's
  // block by block, so that each run is set in its block's filter.
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  if (size < kGram) return;
  std::uint32_t four = std::uint32_t{bytes[0]} << 16 | std::uint32_t{bytes[1]} << 8 | bytes[2];
  if (blocks == nullptr) {
    for (std::size_t i = kGram - 1; i < size; ++i) {
      four = four << 8 | bytes[i];
      groups_[hash_of(four)] |= bit;
    }
    return;
  }
  const std::size_t runs = size - kGram + 1;
  for (std::size_t start = 0; start < runs; start += kBlock, blocks += kBlockWords) {
    const std::size_t end = start + kBlock < runs ? start + kBlock : runs;
    for (std::size_t r = start; r < end; ++r) {
      four = four << 8 | bytes[r + kGram - 1];
      groups_[hash_of(four)] |= bit;
      std::size_t b = block_bit(four);
      blocks[b / 64] |= std::uint64_t{1} << (b % 64);
    }
  }
}

std::size_t LookupIndex::find_in_kept(std::size_t n, std::string_view key) const {
  std::string_view text = texts_[n];
  if (key.size() < kGram || key.size() > kBlock) return find_key(text, key);
  // A key that begins in a block has its runs in that block or the next.
  std::array<std::size_t, kBlock> bits;  // the first |runs| are set
  std::size_t runs = key.size() - kGram + 1;
  std::uint32_t four = 0;
  for (std::size_t i = 0; i < key.size(); ++i) {
    four = four << 8 | static_cast<unsigned char>(key[i]);
    if (i + 1 >= kGram) bits[i + 1 - kGram] = block_bit(four);
  }
  std::size_t count = (text.size() + kBlock - 1) / kBlock;
  const std::uint64_t* blocks = block_bits_.data() + first_block_[n] * kBlockWords;
  auto holds = [&](std::size_t b, std::size_t bit) {
    return b < count && (blocks[b * kBlockWords + bit / 64] >> (bit % 64) & 1) != 0;
  };
  for (std::size_t b = 0; b < count; ++b) {
    bool may = true;
    for (std::size_t r = 0; r < runs && may; ++r) may = holds(b, bits[r]) || holds(b + 1, bits[r]);
    if (!may) continue;
    std::size_t from = b * kBlock;
    std::string_view window = text.substr(from, kBlock + key.size() - 1);
    if (std::size_t at = find_key(window, key); at != std::string_view::npos) return from + at;
  }
  return std::string_view::npos;
}

std::optional<std::string> LookupIndex::search(const std::function<File&()>& file, const std::string& key) {
  std::uint64_t wanted = ~std::uint64_t{0};
  for (std::size_t i = 0; i + kGram <= key.size(); ++i)
    wanted &= groups_[hash(std::string_view(key).substr(i, kGram))];
  std::string& buffer = buffer_;
  // The pieces of each group that may hold the key, in file order; the
  // last group holds every piece after the others.
  for (; wanted != 0; wanted &= wanted - 1) {
    const auto group = static_cast<std::size_t>(std::countr_zero(wanted));
    const std::size_t first = group * group_size_;
    const std::size_t end =
        group == kGroups - 1 ? starts_.size() : std::min(starts_.size(), first + group_size_);
    for (std::size_t n = first; n < end; ++n) {
      if (n < texts_.size()) {
        std::size_t at = find_in_kept(n, key);
        if (at != std::string_view::npos) return route_at(texts_[n], at);
        continue;
      }
      std::string_view text = read_lookup_piece(file(), length_, starts_[n], buffer).text;
      std::size_t at = find_key(text, key);
      if (at != std::string_view::npos) return route_at(text, at);
    }
  }
  while (!ended_ && !blank_) {
    check_stop_signal();  // a lookup file may be very long
    LookupPiece piece = read_lookup_piece(file(), length_, next_, buffer);
    if (piece.blank) {
      blank_ = true;
      break;
    }
    add(next_, piece.text);
    next_ = piece.next;
    ended_ = piece.last;
    bool kept = texts_.size() == starts_.size();
    std::size_t at = kept ? find_in_kept(texts_.size() - 1, key) : find_key(piece.text, key);
    if (at != std::string_view::npos)
      return route_at(kept ? std::string_view(texts_.back()) : piece.text, at);
  }
  if (blank_) throw Failure{error::kBadArgument};
  return std::nullopt;
}

}  // namespace plovan
