#include "platform/line_index.h"

#include <algorithm>
#include <cstring>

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

// The first blank, CR or LF of |text|, or npos.
std::size_t word_end(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ' || text[i] == '\r' || text[i] == '\n') return i;
  }
  return std::string_view::npos;
}

// FNV-1a, a byte at a time.
constexpr std::uint32_t kHashStart = 2166136261u;
std::uint32_t hash_on(std::uint32_t h, char c) { return (h ^ static_cast<unsigned char>(c)) * 16777619u; }

std::uint32_t hash_word(std::string_view word) {
  std::uint32_t h = kHashStart;
  for (char c : word) h = hash_on(h, c);
  return h;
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

}  // namespace

std::size_t LineIndex::find(const std::string& text, std::string_view key) {
  // Indexed from the first look: one pass over the lines costs about what
  // one search of the text does, and a job looks in most files again.
  if (!one_word(key)) return search_line(text, key);
  extend(text);
  if (!slots_.empty()) {
    // A line that begins with the key has it as its first word: the key's
    // only blank is its last byte.
    std::uint32_t h = hash_word(key);
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = h & mask; slots_[i].line != kEmpty; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (s.hash != h) continue;
      std::size_t start = starts_[s.line];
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
    grow((size - at) / 64);
    starts_.reserve((size - at) / 64);
  }
  const char* bytes = text.data();
  while (at < size) {
    // The first word, hashed as it is read: up to the first blank, CR or LF.
    std::uint32_t h = kHashStart;
    std::size_t i = at;
    for (; i < size && bytes[i] != ' ' && bytes[i] != '\r' && bytes[i] != '\n'; ++i) h = hash_on(h, bytes[i]);
    bool word = i < size && bytes[i] == ' ';
    std::size_t cut = word ? line_break_at(text, i) : i < size ? i : std::string::npos;
    if (cut == std::string::npos) break;
    std::size_t next = cut + 1;
    if (bytes[cut] == '\r') {
      if (next == size) break;  // an LF may yet follow
      if (bytes[next] == '\n') ++next;
    }
    if (word) add(text, std::string_view(bytes + at, i + 1 - at), at, hash_on(h, ' '));
    at = next;
  }
  indexed_to_ = at;
}

void LineIndex::add(const std::string& text, std::string_view word, std::size_t start, std::uint32_t h) {
  if ((starts_.size() + 1) * 4 > slots_.size() * 3) grow(starts_.size() + 1);
  std::size_t mask = slots_.size() - 1;
  std::size_t i = h & mask;
  for (; slots_[i].line != kEmpty; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (s.hash == h && text.compare(starts_[s.line], word.size(), word) == 0)
      return;  // the first line keeps it
  }
  slots_[i] = {h, static_cast<std::uint32_t>(starts_.size())};
  starts_.push_back(start);
}

void LineIndex::grow(std::size_t words) {
  std::size_t size = slots_.empty() ? 64 : slots_.size() * 2;
  while (size * 3 < words * 4) size *= 2;
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(size, Slot{});
  std::size_t mask = size - 1;
  for (const Slot& s : old) {
    if (s.line == kEmpty) continue;
    std::size_t i = s.hash & mask;
    while (slots_[i].line != kEmpty) i = (i + 1) & mask;
    slots_[i] = s;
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
    *it += grown;
  indexed_to_ = indexed_to_ + line.size() - old_line.size();
}

void LineIndex::clear() {
  slots_.clear();
  starts_.clear();
  indexed_to_ = 0;
}

}  // namespace plovan
