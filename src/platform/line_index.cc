#include "platform/line_index.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/text.h"

namespace plovan {

namespace {

// The first |key| in |text| from |from| on, or npos. memmem: most lines of a
// WP file begin with the key's first bytes, which slows a plain find.
std::size_t find_bytes(const std::string& text, std::string_view key, std::size_t from) {
  if (from > text.size()) return std::string::npos;
  const void* hit = ::memmem(text.data() + from, text.size() - from, key.data(), key.size());
  return hit == nullptr ? std::string::npos
                        : static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
}

bool starts_line(const std::string& text, std::size_t at) {
  return at == 0 || text[at - 1] == '\n' || (text[at - 1] == '\r' && text[at] != '\n');
}

std::size_t search_line(const std::string& text, std::string_view key) {
  for (std::size_t at = find_bytes(text, key, 0); at != std::string::npos;
       at = find_bytes(text, key, at + 1)) {
    if (starts_line(text, at)) return at;
  }
  return std::string::npos;
}

// A word's hash, eight of its bytes at a time (the last ones padded with
// zero bytes): a WP file's line begins with C~, its callsign and a blank, one
// or two steps. |readable| (at least the word's length) bytes may be read
// from |word|: whole loads where they allow, else the bytes one by one.
inline std::uint32_t hash_word(const char* word, std::size_t n, std::size_t readable) {
  constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15u;
  constexpr bool kLittle = std::endian::native == std::endian::little;
  if (kLittle && n <= 16 && readable >= 16) {  // the usual word: the loop below in two loads
    std::uint64_t chunks[2];
    std::memcpy(chunks, word, 16);
    auto bytes_of = [](std::size_t k) {
      return k >= 8 ? ~std::uint64_t{0} : ~(~std::uint64_t{0} << (8 * k));
    };
    std::uint64_t h = (chunks[0] & bytes_of(n)) * kMix;
    if (n > 8) h = (h ^ (chunks[1] & bytes_of(n - 8))) * kMix;
    return static_cast<std::uint32_t>(h >> 32);
  }
  std::uint64_t h = 0;
  for (std::size_t at = 0; at < n; at += 8) {
    std::size_t left = n - at;
    std::uint64_t chunk = 0;
    if (kLittle && readable - at >= 8) {
      std::memcpy(&chunk, word + at, 8);
      if (left < 8) chunk &= ~std::uint64_t{0} >> (64 - 8 * left);
    } else {
      for (std::size_t k = 0; k < left && k < 8; ++k)
        chunk |= std::uint64_t{static_cast<unsigned char>(word[at + k])} << (8 * k);
    }
    h = (h ^ chunk) * kMix;
  }
  return static_cast<std::uint32_t>(h >> 32);
}

// The end of the word at |at| of the |size| bytes at |bytes|: the first
// blank, CR or LF from there on, or |size|. Sixteen bytes are tested at once
// where the machine can, which holds most words.
inline std::size_t first_word_end(const char* bytes, std::size_t at, std::size_t size) {
  std::size_t i = at;
#if defined(__SSE2__)
  if (at + 16 <= size) {
    __m128i line;
    std::memcpy(&line, bytes + at, 16);
    auto ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(line, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(line, _mm_set1_epi8('\r'))),
        _mm_cmpeq_epi8(line, _mm_set1_epi8('\n')))));
    if (ends != 0) return at + static_cast<std::size_t>(std::countr_zero(ends));
    i = at + 16;
  }
#endif
  while (i < size && bytes[i] != ' ' && bytes[i] != '\r' && bytes[i] != '\n') ++i;
  return i;
}

// The first blank, CR or LF of |text|, or npos.
std::size_t word_end(std::string_view text) {
  std::size_t i = first_word_end(text.data(), 0, text.size());
  return i == text.size() ? std::string_view::npos : i;
}

// A key the index can answer: one word, its blank last, on one line.
bool one_word(std::string_view key) { return !key.empty() && word_end(key) == key.size() - 1; }

// The length of the first word of |line| (with its blank), or 0 when the
// line ends before a blank.
std::size_t word_length(std::string_view line) {
  std::size_t cut = word_end(line);
  return cut != std::string_view::npos && line[cut] == ' ' ? cut + 1 : 0;
}

// True when |bytes| are one line and end with its LF.
bool one_line(std::string_view bytes) {
  std::size_t cut = line_break_at(bytes);
  if (cut == bytes.size() - 1) return bytes[cut] == '\n';
  return cut == bytes.size() - 2 && bytes.substr(cut) == "\r\n";
}

// True when bytes [|at|, |end|) of |text| are one line with its line end.
bool whole_line(const std::string& text, std::size_t at, std::size_t end) {
  if (end <= at) return false;
  std::size_t cut = line_break_at(text, at);
  if (cut == end - 1) return text[cut] == '\n' || end == text.size() || text[end] != '\n';
  return cut == end - 2 && text[cut] == '\r' && text[cut + 1] == '\n';
}

#if defined(__SSE2__)
// The CR and LF bytes of the sixteen at |at|, a bit each.
inline unsigned breaks_of_sixteen(const char* at) {
  __m128i bytes;
  std::memcpy(&bytes, at, 16);
  return static_cast<unsigned>(_mm_movemask_epi8(
      _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')))));
}

// The usual line of a WP file at |at| of the |size| bytes at |bytes|: its
// first word (with its blank) within its first sixteen bytes, and its first
// CR or LF after it. Sets |word_end| to the blank and |cut| to that CR or
// LF and returns true; false for any other line, or when fewer than
// sixteen bytes are left from |at|.
inline bool usual_line(const char* bytes, std::size_t at, std::size_t size, std::size_t& word_end,
                       std::size_t& cut) {
  if (at + 16 > size) return false;
  __m128i head;
  std::memcpy(&head, bytes + at, 16);
  unsigned breaks = breaks_of_sixteen(bytes + at);
  unsigned ends = breaks | static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(head, _mm_set1_epi8(' '))));
  if (ends == 0) return false;
  auto blank = static_cast<unsigned>(std::countr_zero(ends));
  if ((breaks >> blank & 1u) != 0) return false;  // a line without a blank before its end
  word_end = at + blank;
  breaks &= ~0u << blank;
  std::size_t from = at;
  while (breaks == 0) {
    from += 16;
    if (from + 16 > size) {
      // The last sixteen bytes of the text, those before |from| left out.
      if (from >= size) return false;
      std::size_t last = size - 16;
      breaks = breaks_of_sixteen(bytes + last) & (~0u << (from - last));
      if (breaks == 0) return false;
      from = last;
      break;
    }
    breaks = breaks_of_sixteen(bytes + from);
  }
  cut = from + static_cast<std::size_t>(std::countr_zero(breaks));
  return true;
}

#endif

}  // namespace

std::size_t LineIndex::find(const std::string& text, std::string_view key) {
  // Indexed from the first look: one pass over the lines costs about what
  // one search of the text does, and a job looks in most files again.
  if (text.size() >= kMostIndexed) {
    clear();
    return search_line(text, key);
  }
  if (!one_word(key)) return search_line(text, key);
  extend(text);
  if (!slots_.empty()) {
    // A line that begins with the key has it as its first word: the key's
    // only blank is its last byte.
    std::uint32_t h = hash_word(key.data(), key.size(), key.size());
    const Slot mask = mask_;
    for (std::size_t i = h & mask; slots_[i] != 0; i = (i + 1) & mask) {
      Slot s = slots_[i];
      if ((s & ~mask) != (h & ~mask)) continue;
      std::size_t start = starts_[(s & mask) - 1];
      if (text.compare(start, key.size(), key) == 0) return start;
    }
  }
  // The last line, while it has no line end, is not in the index yet.
  if (text.compare(indexed_to_, key.size(), key) == 0 && indexed_to_ + key.size() <= text.size()) {
    return indexed_to_;
  }
  return std::string::npos;
}

void LineIndex::extend(const std::string& text) {
  std::size_t at = indexed_to_;
  const std::size_t size = text.size();
  if (at >= size) return;
  if (slots_.empty()) {
    // Room for lines of 40 bytes: a WP file's are longer, so its starts are
    // not moved to a larger vector while it is read.
    grow(text, (size - at) / 40);
    starts_.reserve((size - at) / 40);
  }
  const char* bytes = text.data();
  while (at < size) {
    std::size_t i = 0;    // the end of the first word: its blank, or the CR or LF that ends the line first
    std::size_t cut = 0;  // the line's first CR or LF
    bool word = true;
#if defined(__SSE2__)
    if (!usual_line(bytes, at, size, i, cut))
#endif
    {
      i = first_word_end(bytes, at, size);
      word = i < size && bytes[i] == ' ';
      cut = word ? line_break_at(text, i) : i < size ? i : std::string::npos;
      if (cut == std::string::npos) break;
    }
    std::size_t next = cut + 1;
    if (bytes[cut] == '\r') {
      if (next == size) break;  // an LF may yet follow
      if (bytes[next] == '\n') ++next;
    }
    if (word)
      add(text, std::string_view(bytes + at, i + 1 - at), at, hash_word(bytes + at, i + 1 - at, size - at));
    at = next;
  }
  indexed_to_ = at;
}

// Inline in extend, its one caller: once for every line of a held file.
inline void LineIndex::add(const std::string& text, std::string_view word, std::size_t start,
                           std::uint32_t h) {
  std::size_t lines = starts_.size();
  if (lines >= most_lines_) grow(text, lines + 1);
  Slot* slots = slots_.data();
  const Slot mask = mask_;
  std::size_t i = h & mask;
  for (Slot s; (s = slots[i]) != 0; i = (i + 1) & mask) {
    if ((s & ~mask) == (h & ~mask) && text.compare(starts_[(s & mask) - 1], word.size(), word) == 0)
      return;  // the first line keeps it
  }
  starts_.push_back(static_cast<std::uint32_t>(start));
  slots[i] = (h & ~mask) | static_cast<Slot>(lines + 1);
}

void LineIndex::grow(const std::string& text, std::size_t words) {
  std::size_t size = slots_.empty() ? 128 : slots_.size() * 2;
  while (size * 3 < words * 4) size *= 2;
  slots_.assign(size, 0);
  mask_ = static_cast<Slot>(size - 1);
  most_lines_ = size / 4 * 3;
  const Slot mask = mask_;
  // The lines' hashes again, from their words: a slot keeps only the bits
  // that its place in a smaller table did not give.
  for (std::size_t n = 0; n < starts_.size(); ++n) {
    std::size_t start = starts_[n];
    std::size_t length = first_word_end(text.data(), start, text.size()) + 1 - start;
    std::uint32_t h = hash_word(text.data() + start, length, text.size() - start);
    std::size_t i = h & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = (h & ~mask) | static_cast<Slot>(n + 1);
  }
}

void LineIndex::replacing(const std::string& text, std::size_t at, std::size_t end, std::string_view line) {
  if (at >= indexed_to_) return;  // only the unindexed last line changes
  std::string_view old_line = std::string_view(text).substr(at, end - at);
  std::size_t old_word = word_length(old_line);
  std::size_t new_word = word_length(line);
  // The usual case: one whole line for another of the same callsign; the
  // lines after it only move.
  bool same = end <= indexed_to_ && starts_line(text, at) && whole_line(text, at, end) && one_line(line) &&
              old_line.substr(0, old_word) == line.substr(0, new_word);
  if (!same) return clear();
  if (line.size() == old_line.size()) return;
  // The lines after it move; a shorter line moves them back (modulo).
  std::size_t grown = line.size() - old_line.size();
  for (auto it = std::upper_bound(starts_.begin(), starts_.end(), at); it != starts_.end(); ++it)
    *it = static_cast<std::uint32_t>(*it + grown);
  indexed_to_ = indexed_to_ + line.size() - old_line.size();
}

void LineIndex::clear() {
  slots_.clear();
  mask_ = 0;
  most_lines_ = 0;
  starts_.clear();
  indexed_to_ = 0;
}

}  // namespace plovan
