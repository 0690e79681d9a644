#pragma once
// The answers of the white-pages server: each message that asked gets one
// reply, a private message from this board in the import form
//   SP CALL @ AT < BOARD / WP Reply / one line an answer / /EX
// an answer in the update line's shape without the type, a miss
// "*** CALL not found.", at most 100 answers a query line.

#include <cstdint>
#include <string>
#include <vector>

namespace plovan {
struct Program;
struct WpEntry;
}  // namespace plovan

namespace plovan::wp {

/// The most answers a query line gets.
inline constexpr std::size_t kMaxAnswers = 100;

/// One message's queries and where its reply goes.
struct ReplyRequest {
  std::string to;  // the callsign the reply is for
  std::string at;  // its board; a bare callsign is completed from the WP when its entry has an address
  std::vector<std::string> queries;  // the patterns, upper-cased, "*" any characters
};

/// True when |call| matches |pattern| ("*" any characters, the rest byte
/// for byte; both upper-cased).
bool matches(std::string_view pattern, std::string_view call);

/// The answer line of entry |e| (its fields as stored): the update line
/// without the type, "?" for a date it lacks.
std::string answer_line_of(const WpEntry& e);

/// The replies to |requests|, in their order, from the WP files as they
/// are now, each line ended by CR LF; adds the query lines answered to
/// |answered|. The WP files are read once whatever the number of queries.
std::string answer_requests(Program& p, const std::vector<ReplyRequest>& requests, std::int64_t& answered);

/// Appends |replies| to |file| all or nothing: a new file with the old
/// content first, made durable and renamed over it.
void append_replies(Program& p, const std::string& file, const std::string& replies);

}  // namespace plovan::wp
