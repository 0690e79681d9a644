#pragma once
// The answers of the white-pages server: each message that asked gets one
// reply, a private message from this board in the import form
//   SP CALL @ AT < BOARD $BID / WP Reply / one line an answer / /EX
// an answer in the update line's shape without the type, a miss
// "*** CALL not found.", at most 100 answers a query line.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/durable_replace.h"

namespace plovan {
struct Program;
struct WpEntry;
}  // namespace plovan

namespace plovan::wp {

/// The most answer lines a reply holds, whatever the number of its query
/// lines, when no option says otherwise: a radio link is slow.
inline constexpr std::size_t kMaxAnswers = 100;

/// One message's queries and where its reply goes.
struct ReplyRequest {
  std::string to;                    // the callsign the reply is for
  std::string at;                    // its board; a bare callsign is completed as board_address completes it
  std::vector<std::string> queries;  // the patterns, upper-cased, as wildcard_match takes them
  std::string bid;                   // the reply's own BID, given when it is answered; none: no "$BID"
};

/// The answer line of entry |e| (its fields as stored): the update line
/// without the type, "?" for a date it lacks.
std::string answer_line_of(const WpEntry& e);

/// The answer lines a batch of requests may hold at most before it is
/// answered (a query line with a "*" counts for its most answers), so that
/// any number of queries is answered in bounded memory.
inline constexpr std::size_t kAnswersHeld = 50000;

/// What |query| may hold of kAnswersHeld.
std::size_t answers_held_by(const std::string& query);

/// Writes the replies to |requests|, in their order, from the WP files as
/// the job in progress leaves them, each line ended by CR LF, to |write| one reply at a time;
/// adds the query lines answered to |answered|. The WP files are read once
/// whatever the number of queries.
/// A reply holds at most |most_lines| answer lines (an entry found or a
/// miss), then one line saying how many more entries were found.
void answer_requests(Program& p, const std::vector<ReplyRequest>& requests, std::int64_t& answered,
                     const std::function<void(std::string_view)>& write,
                     std::size_t most_lines = kMaxAnswers);

/// The replies file, appended to all or nothing: the old content and the
/// new replies go to its durable replacement (durable_replace.h), which
/// commit puts in place. Without commit the file stays as it was.
class RepliesFile {
 public:
  RepliesFile(Program& p, std::string name);
  ~RepliesFile();
  RepliesFile(const RepliesFile&) = delete;
  RepliesFile& operator=(const RepliesFile&) = delete;

  /// Appends |text|; the first call copies the old content first.
  void append(std::string_view text);
  /// Makes all appended durable and puts it in place; nothing when nothing
  /// was appended. A failure leaves the file as it was.
  void commit();
  /// Drops what was appended; raises the failure of the temporary's
  /// removal when it stays.
  void abandon();

 private:
  // Reads the old content's block at |at|; a failure abandons.
  std::size_t read_old(File& old, std::int64_t at, std::string& block);
  Program& p_;
  std::string name_;
  std::optional<Replacement> replacement_;
};

}  // namespace plovan::wp
