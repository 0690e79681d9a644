#include "platform/line_index.h"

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

std::uint32_t hash_word(std::string_view word) {
  std::uint32_t h = 2166136261u;  // FNV-1a
  for (char c : word) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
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
  // A file looked up only once in a job costs less searched than indexed.
  if (!one_word(key) || !searched_) {
    searched_ = true;
    return search_line(text, key);
  }
  extend(text);
  if (!slots_.empty()) {
    // A line that begins with the key has it as its first word: the key's
    // only blank is its last byte.
    std::uint32_t h = hash_word(key);
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = h & mask; slots_[i].start != std::string::npos; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (s.hash != h) continue;
      std::size_t start = start_of(s);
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
  if (at < text.size()) move_all();  // new lines are added where they stand now
  while (at < text.size()) {
    std::size_t cut = line_break_at(text, at);
    if (cut == std::string::npos) break;
    std::size_t next = cut + 1;
    if (text[cut] == '\r') {
      if (next == text.size()) break;  // an LF may yet follow
      if (text[next] == '\n') ++next;
    }
    std::string_view line(text.data() + at, cut - at + 1);
    if (std::size_t n = word_length(line)) add(text, line.substr(0, n), at);
    at = next;
  }
  indexed_to_ = at;
}

void LineIndex::add(const std::string& text, std::string_view word, std::size_t start) {
  if ((used_ + 1) * 4 > slots_.size() * 3) grow();
  std::uint32_t h = hash_word(word);
  std::size_t mask = slots_.size() - 1;
  std::size_t i = h & mask;
  for (; slots_[i].start != std::string::npos; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (s.hash == h && text.compare(s.start, word.size(), word) == 0) return;  // the first line keeps it
  }
  slots_[i] = {h, start};
  ++used_;
}

std::size_t LineIndex::start_of(const Slot& s) const {
  std::size_t start = s.start;
  for (const Move& m : moves_) {
    if (start > m.after) start = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(start) + m.by);
  }
  return start;
}

void LineIndex::move_all() {
  if (moves_.empty()) return;
  for (Slot& s : slots_) {
    if (s.start != std::string::npos) s.start = start_of(s);
  }
  moves_.clear();
}

void LineIndex::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 256 : old.size() * 2, Slot{});
  std::size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.start == std::string::npos) continue;
    std::size_t i = s.hash & mask;
    while (slots_[i].start != std::string::npos) i = (i + 1) & mask;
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
  if (moves_.size() == kMovesHeld) move_all();
  moves_.push_back(
      {at, static_cast<std::ptrdiff_t>(line.size()) - static_cast<std::ptrdiff_t>(old_line.size())});
  indexed_to_ = indexed_to_ + line.size() - old_line.size();
}

void LineIndex::clear() {
  slots_.clear();
  moves_.clear();
  used_ = 0;
  indexed_to_ = 0;
}

}  // namespace plovan
