#pragma once
// HIER_CACHE: the hierarchical addresses found during the program run, in
// 50 slots filled in order of discovery and never cleared.

#include <array>
#include <string>

namespace plovan {

struct HierCache {
  static constexpr int kSlots = 50;
  std::array<std::string, kSlots> slots;  // key followed by its route, upper case
  int used = 0;

  /// Stores |address| in the next slot while fewer than 50 are used.
  void store(const std::string& address) {
    if (used < kSlots) slots[used++] = address;
  }
};

}  // namespace plovan
