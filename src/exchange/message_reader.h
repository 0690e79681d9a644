#pragma once
// A message file read in one pass, line by line, into its messages: the
// boards' import form (a command line, the title, the body, "/EX" or a
// Ctrl-Z), or a file without command lines, one message whose header lines
// (From:, To:, Subject:) stand before its first empty line. Nothing of a
// message is held but its head.

#include <string>
#include <string_view>

#include "exchange/message_line.h"
#include "exchange/message_lines.h"

namespace plovan::wp {

/// Who sent a message, to whom, and its title.
struct MessageHead {
  std::string to;        // the addressee, upper-cased ("WP")
  std::string at;        // the board it was sent to, upper-cased; may be empty
  std::string from;      // the sender's callsign, upper-cased
  std::string reply_at;  // the From: header's board; empty in the import form
  std::string title;
  std::string command;        // the command line as written; empty in a file without command lines
  std::string bid;            // the command line's BID without its "$"; may be empty
  bool headers_only = false;  // a file without command lines
  /// Addressed to the white pages.
  bool to_wp() const { return to == "WP"; }
  /// Titled "WP Update" (any case): its update lines are meant as updates.
  bool wp_update() const;
};

/// What a message file is made of, in the order of the file. For each
/// message: its R: lines that stand before its text (the newest on top),
/// then its head, then every other line of its body, then its end.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  /// One R: line of the message's top, in the order of the file.
  virtual void route(const RouteLine& r) = 0;
  /// The message's head, once before its first body line.
  virtual void head(const MessageHead& h) = 0;
  /// A body line without its line end; |too_long| as MessageLines says it.
  /// |text| is good only until the call returns: what is kept is copied.
  virtual void line(std::string_view text, bool too_long) = 0;
  /// The message's "/EX", Ctrl-Z or the end of the file.
  virtual void end() = 0;
};

/// Reads |source| to its end and tells |sink|. Whether the file is in the
/// import form is told by its first line that is not empty: a command line
/// or not. Lines between the end of a message and the next command line
/// belong to no message.
void read_messages(MessageLines& source, MessageSink& sink);

}  // namespace plovan::wp
