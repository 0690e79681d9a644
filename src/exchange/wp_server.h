#pragma once
// The station's white-pages server over one message file: what every
// message's R: lines and sender teach is filed; in a message to WP its
// update lines are filed (the "On" lines only in one titled "WP Update",
// the old form CALL QTH BOARD in any) and its query lines kept for the
// reply, which goes to the DE line's address, else to the sender at the
// board of the bottom R: line, else to the From: header, else to the
// sender of a message written at this board.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/header_learning.h"
#include "exchange/message_reader.h"
#include "exchange/served_memory.h"
#include "exchange/wp_replies.h"

namespace plovan {
struct Program;
}

namespace plovan::wp {

struct ServeCounts {
  std::int64_t messages = 0;    // messages read
  std::int64_t unanswered = 0;  // messages that asked with no address to reply to
  std::int64_t replies = 0;     // requests handed to be answered
  UpdateCounts updates;         // the lines filed, learnt ones too
};

/// The messages that asked, in the order they were read, to be answered.
using AnswerRequests = std::function<void(const std::vector<ReplyRequest>&)>;

class WpServer : public MessageSink {
 public:
  /// Files into |p| (RUN_MODE 2 set here) the lines of |types| dated
  /// |tomorrow| or earlier; |today| (YYMMDD) dates the old update form. The
  /// requests go to |answer| once all messages are read (finish), or
  /// sooner in batches when they would hold more than kAnswersHeld answer
  /// lines.
  WpServer(Program& p, std::string_view types, std::string today, std::string tomorrow,
           AnswerRequests answer);

  /// Reads every message of |source|.
  void serve(MessageLines& source);
  /// Reads the messages of |source| that |keep| takes, each once it is
  /// read whole, its lines filed as from the board it came from.
  void serve(MessageLines& source, const WholeMessages::Keep& keep);
  /// Hands the requests not yet answered to be answered.
  void finish();
  /// The most new entries one message, and one sender, may bring.
  void limit_new_entries(std::int64_t most) { counts_.updates.most_new = most; }

  const ServeCounts& counts() const { return counts_; }
  /// The counts of the lines filed, for the record of where they came from.
  UpdateCounts& update_counts() { return counts_.updates; }

  void route(const RouteLine& r) override;
  void head(const MessageHead& h) override;
  void line(std::string_view text, bool too_long) override;
  void end() override;

 private:
  Program& p_;
  std::string types_;
  std::string today_;
  std::string tomorrow_;
  ServeCounts counts_;
  HeaderLearning learning_;
  MessageHead head_;
  bool to_wp_ = false;      // head_.to_wp(), asked once a message
  bool wp_update_ = false;  // head_.wp_update(), asked once a message
  ReplyRequest asked_;
  std::optional<WpRequest> reply_to_;  // the DE line
  std::vector<ReplyRequest> requests_;
  std::size_t held_ = 0;  // the answer lines requests_ may need
  AnswerRequests answer_;
};

/// The update line of the old form "CALL QTH BOARD" dated |today|, type U.
std::string old_update_line(const WpRequest& r, std::string_view today);

}  // namespace plovan::wp
