#pragma once
// HIER_CACHE: the hierarchical addresses found during the program run, in
// 50 slots filled in order of discovery and never cleared.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace plovan {

struct HierCache {
  static constexpr int kSlots = 50;
  std::array<std::string, kSlots> slots;  // key followed by its route, upper case
  int used = 0;
  /// The first eight bytes of each slot (head_of), so that a search passes
  /// over most slots on one comparison.
  std::array<std::uint64_t, kSlots> heads{};

  /// True when every slot is used: store() keeps nothing more.
  bool full() const { return used == kSlots; }

  /// Stores |address| in the next slot while fewer than 50 are used.
  void store(const std::string& address) {
    if (full()) return;
    heads[used] = head_of(address);
    slots[used++] = address;
  }

  /// The first eight bytes of |text| (as many as it has, the rest zero).
  static std::uint64_t head_of(std::string_view text) {
    std::uint64_t head = 0;
    std::memcpy(&head, text.data(), text.size() < 8 ? text.size() : 8);
    return head;
  }
};

}  // namespace plovan
