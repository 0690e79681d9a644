#pragma once
// The station's memory of the messages it served, so that a message file
// read again (the board's inbox served twice, a message forwarded twice) is
// neither filed nor answered again: each message by the BID of its command
// line, else by a digest of its command line, title and body, with the
// night it was served; a message older than the days kept is forgotten.
// Kept in the station's directory (WPSERVED.ST):
//   plovan-wp served 1
//   YYMMDD $BID | YYMMDD #DIGEST

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "exchange/message_line.h"
#include "exchange/message_reader.h"

namespace plovan::wp {

/// The file of the station's directory that holds the memory.
inline constexpr const char* kServedFile = "WPSERVED.ST";

/// How long a message served is remembered when not told otherwise.
inline constexpr int kServedDays = 60;

/// One message read whole: its top R: lines, its head and its body lines.
struct WholeMessage {
  std::vector<RouteLine> routes;
  MessageHead head;
  std::vector<std::pair<std::string, bool>> lines;  // a body line and whether it was too long
};

/// "$" and the command line's BID (upper-cased) when it has one, else "#"
/// and a digest of its command line, headers, title, R: lines and body.
std::string message_key(const WholeMessage& m);

/// The board |m| came from: the board of its bottom R: line (the first to
/// carry it), else its sender's (the From: header's board, else the sender
/// itself, a board sending its own message).
std::string origin_board(const WholeMessage& m);

/// Holds each message of a file until its end, then hands it to |keep|;
/// only a message |keep| takes goes on to |to|, told as read_messages tells
/// it. A message with a BID, whose key and board its head and R: lines
/// give, is handed to |keep| at its head without its body, and when taken
/// its lines go on as they are read, none held.
class WholeMessages : public MessageSink {
 public:
  using Keep = std::function<bool(const WholeMessage&)>;
  WholeMessages(MessageSink& to, Keep keep) : to_(to), keep_(std::move(keep)) {}
  void route(const RouteLine& r) override { message_.routes.push_back(r); }
  void head(const MessageHead& h) override;
  void line(std::string_view text, bool too_long) override;
  void end() override;

 private:
  // Tells |to_| the R: lines and head of |m|.
  void tell_top(const WholeMessage& m);
  MessageSink& to_;
  Keep keep_;
  WholeMessage message_;
  enum class Body { kHeld, kTold, kDropped } body_ = Body::kHeld;
  // The lines of the messages told, their storage kept for the next ones.
  std::vector<std::pair<std::string, bool>> spare_;
};

class ServedMemory {
 public:
  /// The memory of |text| (a WPSERVED.ST's content; empty when there is
  /// none yet) on night |today| (YYMMDD), the messages served before
  /// |first_kept| (YYMMDD) forgotten. Text not of the form is a
  /// std::runtime_error naming its line.
  ServedMemory(std::string_view text, std::string today, std::string_view first_kept);
  /// True when the message of |key| was served before (in this run too);
  /// else it is remembered as served tonight.
  bool seen(const std::string& key);
  /// The content of WPSERVED.ST.
  std::string text() const;

 private:
  std::string today_;
  std::vector<std::pair<std::string, std::string>> served_;  // the night and the key, oldest first
  std::unordered_set<std::string> known_;
};

}  // namespace plovan::wp
