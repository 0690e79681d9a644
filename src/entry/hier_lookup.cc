#include "entry/hier_lookup.h"

#include <string>
#include <string_view>

#include "shell/program.h"

namespace plovan {

namespace {

constexpr std::size_t kPiece = 10000;  // the most of the lookup file held at once
constexpr std::size_t kExtract = 80;   // the part of a line the address is taken from

constexpr const char* kOnFile = "                     Hier.Address  on file  for ";
constexpr const char* kLookingUp = "                     Looking up Hier.Address for ";
constexpr const char* kRejected = "Rejected   no hier.address on file";

void upper_case(std::string& text) {
  for (char& c : text) c = upper_key(c);
}

// A text with nothing but control characters holds no line: the lookup fails
// (as the character code of an empty text did), for the caller's response.
std::size_t skip_control_front(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 32) ++i;
  if (i == text.size()) throw Failure{error::kBadArgument};
  return i;
}

std::string key_of(const std::string& q_field) {
  std::string_view value;
  if (q_field.size() >= 3) value = std::string_view(q_field).substr(2, q_field.size() - 3);
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  std::string key(value);
  upper_case(key);
  return key;
}

const std::string* cached(const HierCache& cache, const std::string& key) {
  for (const std::string& slot : cache.slots) {
    std::string_view head = std::string_view(slot).substr(0, key.size());
    while (!head.empty() && head.front() == ' ') head.remove_prefix(1);
    if (head == key) return &slot;
  }
  return nullptr;
}

// The route after the word in which the key was found at |at|.
std::string route_at(std::string_view text, std::size_t at) {
  std::string_view extract = text.substr(at, kExtract);
  // Cut at the line end, also a lone LF (a lookup file written on Unix), so
  // that the route never takes the next line along.
  extract = extract.substr(0, extract.find_first_of("\r\n"));
  std::size_t blank = extract.find(' ');
  if (blank == std::string_view::npos) return "";  // the word runs to the end of the extract
  extract.remove_prefix(blank + 1);
  while (!extract.empty() && extract.front() == ' ') extract.remove_prefix(1);
  return std::string(extract.substr(0, extract.find(' ')));
}

// Searches the lookup file for |key|; the route found, or nothing.
std::optional<std::string> search_file(File& file, const std::string& key) {
  std::int64_t length = file.length();
  std::string piece;
  std::int64_t pos = 0;
  if (length > static_cast<std::int64_t>(kPiece)) {
    piece.resize(kPiece);
    while (length - pos >= static_cast<std::int64_t>(kPiece)) {
      piece.resize(file.read_at(pos, piece.data(), kPiece));
      upper_case(piece);
      std::size_t front = skip_control_front(piece);
      std::string_view text = std::string_view(piece).substr(front);
      // The piece ends with its last complete line; a run without any LF is
      // searched whole so that the search always moves on.
      std::size_t lf = text.rfind('\n');
      if (lf != std::string_view::npos) text = text.substr(0, lf + 1);
      pos += static_cast<std::int64_t>(front + text.size());
      std::size_t at = text.find(key);
      if (at != std::string_view::npos) return route_at(text, at);
    }
  }
  // The last (or only) text: whatever is left.
  piece.resize(static_cast<std::size_t>(length - pos));
  piece.resize(file.read_at(pos, piece.data(), piece.size()));
  upper_case(piece);
  std::size_t front = skip_control_front(piece);
  std::size_t end = piece.size();
  while (end > front && static_cast<unsigned char>(piece[end - 1]) <= 32) --end;
  piece.resize(end);
  piece += "\r\n";
  std::string_view text = std::string_view(piece).substr(front);
  std::size_t at = text.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  return route_at(text, at);
}

}  // namespace

void lookup_hier_address(Program& p) {
  std::string& q = p.entry.Q;
  std::string key = key_of(q);
  Screen& s = p.screen();

  const std::string* slot = key.empty() ? nullptr : cached(p.HIER_CACHE, key);
  if (slot != nullptr) {
    q = "Q~" + *slot + " ";
    s.write(kOnFile);
    s.write_line(key);
    return;
  }

  s.write(kLookingUp);
  s.write_line(key);
  // An empty key would match the first line of the file (and the first slot
  // above): another board's address. It has none.
  if (!key.empty()) {
    // A read-only lookup file is only read; a missing one is created empty
    // (and then fails as an empty file does).
    OpenMode mode = p.fs.exists(p.H_LOOKUP_FILE) ? OpenMode::kRead : OpenMode::kReadWriteCreate;
    std::unique_ptr<File> file = p.fs.open(p.H_LOOKUP_FILE, mode);
    if (std::optional<std::string> route = search_file(*file, key)) {
      std::string address = key + *route;
      p.HIER_CACHE.store(address);
      q = "Q~" + address + " ";
    }
  }
  if (q.find('.') == std::string::npos) {
    s.write_line(kRejected);
    q.clear();
  }
}

}  // namespace plovan
