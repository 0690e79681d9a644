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
  /// The slots of four bytes or more by the bucket of their first four
  /// (four_bucket), a bit a slot: only those can begin with a key of four
  /// bytes or more in that bucket.
  static constexpr int kBucketBits = 6;
  static_assert(kSlots <= 64, "a slot's bit in a word");
  std::array<std::uint64_t, std::size_t{1} << kBucketBits> by_first_four{};

  /// True when every slot is used: store() keeps nothing more.
  bool full() const { return used == kSlots; }

  /// Stores |address| in the next slot while fewer than 50 are used.
  void store(const std::string& address) {
    if (full()) return;
    heads[used] = head_of(address);
    if (address.size() >= 4) by_first_four[four_bucket(address)] |= std::uint64_t{1} << used;
    slots[used++] = address;
  }

  /// The first eight bytes of |text| (as many as it has, the rest zero).
  static std::uint64_t head_of(std::string_view text) {
    std::uint64_t head = 0;
    std::memcpy(&head, text.data(), text.size() < 8 ? text.size() : 8);
    return head;
  }

  /// The bucket of the first four bytes of |text| (four at least).
  static std::size_t four_bucket(std::string_view text) {
    std::uint32_t four = 0;
    std::memcpy(&four, text.data(), 4);
    return (four * 2654435761u) >> (32 - kBucketBits);
  }
};

}  // namespace plovan
