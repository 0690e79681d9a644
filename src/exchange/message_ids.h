#pragma once
// The BIDs of the messages this board's white pages write (export's
// message, serve's replies): "W", a count in base 36 and "_" with
// ZQ_SIGN, at most 12 characters as the boards take them, never given
// twice. The count lives in the station's directory (WPBID.ST), since a
// BID must stay unique across nights.

#include <cstdint>
#include <string>
#include <string_view>

namespace plovan {
struct Program;
}

namespace plovan::wp {

/// The file of the station's directory that holds the last count given.
inline constexpr const char* kBidFile = "WPBID.ST";

/// The BID of count |n| for board |sign| (its SSID left out), the count
/// taken modulo what fits in 12 characters.
std::string bid_of(std::uint64_t n, std::string_view sign);

/// The counts given in one run: read from kBidFile when made; commit makes
/// the last one durable, and must come before any message carrying one of
/// them is put in place, so that a kill never gives a BID twice.
class MessageIds {
 public:
  /// A WPBID.ST not of its form is a std::runtime_error naming its line; a
  /// failure of the read is raised.
  explicit MessageIds(Program& p);
  /// The next BID.
  std::string next();
  /// The BID next would give, without giving it.
  std::string peek() const;
  /// Writes the last count given, all or nothing; nothing when none was
  /// given. A failure is raised.
  void commit();

 private:
  Program& p_;
  std::uint64_t last_ = 0;
  std::uint64_t written_ = 0;
};

}  // namespace plovan::wp
