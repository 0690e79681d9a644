#include "entry/hier_lookup.h"

#include <bit>
#include <cstring>
#include <string>
#include <string_view>

#include "entry/lookup_memo.h"
#include "platform/text.h"
#include "shell/program.h"
#include "shell/wp_entry.h"

namespace plovan {

namespace {

constexpr std::string_view kOnFile = "                     Hier.Address  on file  for ";
constexpr std::string_view kLookingUp = "                     Looking up Hier.Address for ";

std::string key_of(const std::string& q_field) {
  std::string_view value = field_value(q_field);
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  return upper_cased(std::string(value));
}

const std::string* cached(const HierCache& cache, const std::string& key) {
  const bool plain = !key.empty() && key.front() != ' ';
  // A key that begins with no blank is held only by a slot that begins with
  // it (blanks before its key would leave it too short), nor by an empty one.
  if (plain && key.size() >= 4) {
    // Only the slots of its bucket of four bytes, in order.
    for (std::uint64_t in = cache.by_first_four[HierCache::four_bucket(key)]; in != 0; in &= in - 1) {
      const std::string& slot = cache.slots[static_cast<std::size_t>(std::countr_zero(in))];
      if (slot.size() >= key.size() && std::memcmp(slot.data(), key.data(), key.size()) == 0) return &slot;
    }
    return nullptr;
  }
  // Most slots are passed over on their first eight bytes.
  const std::uint64_t head = HierCache::head_of(key);
  static constexpr char kAllBits[8] = {'\xff', '\xff', '\xff', '\xff', '\xff', '\xff', '\xff', '\xff'};
  const std::uint64_t mask = HierCache::head_of(std::string_view(kAllBits, key.size() < 8 ? key.size() : 8));
  // The slots after the used ones are empty: they hold no such key.
  const int slots = plain ? cache.used : HierCache::kSlots;
  for (int i = 0; i < slots; ++i) {
    const std::string& slot = cache.slots[i];
    if (plain && (cache.heads[i] & mask) != head) continue;
    std::string_view head_text = std::string_view(slot).substr(0, key.size());
    while (!head_text.empty() && head_text.front() == ' ') head_text.remove_prefix(1);
    if (head_text == key) return &slot;
  }
  return nullptr;
}

// The lookup file's answer for |key|: from what it answered before while it
// is unchanged, or from a search of it. It stands in the memo, or in
// |searched| on the plain paths, until the next search.
const std::optional<std::string>& search_lookup(Program& p, const std::string& key,
                                                std::optional<std::string>& searched) {
  HierMemo* memo = p.hier_memo.get();  // none on the plain paths
  std::optional<FileStamp> now = memo != nullptr ? p.fs.stamp(p.H_LOOKUP_FILE) : std::nullopt;
  if (now && memo->stamp == now) {
    auto known = memo->routes.find(key);
    if (known != memo->routes.end()) return known->second;
  }
  // A read-only lookup file is only read; a missing one is created empty
  // (and then fails as an empty file does).
  if (!now) {
    bool present = p.fs.exists(p.H_LOOKUP_FILE);
    std::unique_ptr<File> file =
        p.fs.open(p.H_LOOKUP_FILE, present ? OpenMode::kRead : OpenMode::kReadWriteCreate);
    searched = search_lookup_file(*file, key);
    return searched;
  }
  if (memo->stamp != now || memo->routes.size() >= HierMemo::kMaxKeys) {
    memo->stamp.reset();
    memo->routes.clear();
    memo->index.reset(now->size);
    memo->stamp = now;
  }
  // The file (there: it has a stamp) is opened only when a piece must be
  // read: the pieces of the unchanged file already kept answer most keys.
  std::unique_ptr<File> file;
  auto opened = [&]() -> File& {
    if (!file) file = p.fs.open(p.H_LOOKUP_FILE, OpenMode::kRead);
    return *file;
  };
  return memo->routes.emplace(key, memo->index.search(opened, key)).first->second;
}

}  // namespace

void HierMemoDelete::operator()(HierMemo* memo) const { delete memo; }

HierMemoPtr new_hier_memo() { return HierMemoPtr(new HierMemo); }

void lookup_hier_address(Program& p) {
  std::string& q = p.entry.Q;
  std::string key = key_of(q);
  Screen& s = p.screen();

  const std::string* slot = key.empty() ? nullptr : cached(p.HIER_CACHE, key);
  if (slot != nullptr) {
    store_value(q, "Q~", *slot);
    s.write_pieces({kOnFile, key});
    s.line_end();
    return;
  }

  s.write_pieces({kLookingUp, key});
  s.line_end();
  // An empty key would match the first line of the file (and the first slot
  // above): another board's address. It has none.
  if (!key.empty()) {
    std::optional<std::string> searched;
    if (const std::optional<std::string>& route = search_lookup(p, key, searched)) {
      q.assign("Q~").append(key).append(*route) += ' ';
      if (!p.HIER_CACHE.full()) p.HIER_CACHE.store(key + *route);
    }
  }
  if (q.find('.') == std::string::npos) {
    s.write_line(kNoHierAddress);
    q.clear();
  }
}

std::optional<std::string> find_hier_address(Program& p, std::string_view board) {
  std::string key = upper_cased(std::string(trim_blanks(board)));
  if (key.empty()) return std::nullopt;
  if (const std::string* slot = cached(p.HIER_CACHE, key)) return *slot;
  if (!p.fs.exists(p.H_LOOKUP_FILE)) return std::nullopt;  // never made here
  try {
    std::optional<std::string> searched;
    if (const std::optional<std::string>& route = search_lookup(p, key, searched)) {
      std::string address = key + *route;
      p.HIER_CACHE.store(address);
      return address;
    }
  } catch (const Failure&) {
    // An empty or broken lookup file knows no board.
  }
  return std::nullopt;
}

}  // namespace plovan
