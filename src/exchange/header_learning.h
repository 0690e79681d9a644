#pragma once
// What a station learns from the messages passing through it: each board
// of an R: line as a board's own data (type I: its date, address, QTH and
// ZIP), and the sender as a guess (type G: at home at the board of the
// bottom R: line, the first to carry the message, dated by that line).
// Each is judged as an update line and filed from its fields by the
// merge's rules.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "exchange/message_line.h"
#include "exchange/update_filing.h"
#include "exchange/update_line.h"

namespace plovan {
struct Program;
}

namespace plovan::wp {

class MessageLines;

/// The station of the board of |r|, type I: the QTH cut to 30 and the ZIP
/// to 8 characters as the peers cut them, no name.
UpdateLine board_learnt(const RouteLine& r);

/// The station |sender| (without its SSID) at home at the board of
/// |bottom|, type G, dated by that line.
UpdateLine sender_learnt(std::string_view sender, const RouteLine& bottom);

/// The update lines of the two, as a board would send them.
std::string board_update_line(const RouteLine& r);
std::string sender_update_line(std::string_view sender, const RouteLine& bottom);

class HeaderLearning {
 public:
  /// Files into |p| the learnt lines of |types| (RUN_MODE 2 set by the
  /// caller), dated |tomorrow| or earlier, counting them into |counts| as
  /// import_update_line does.
  HeaderLearning(Program& p, std::string_view types, std::string_view tomorrow, UpdateCounts& counts);

  /// An R: line of the current message: its board learnt.
  void route(const RouteLine& r);
  /// The current message's sender, once its R: lines are read; learnt when
  /// a board carried the message.
  void sender(std::string_view call);
  /// The bottom R: line of the current message, if it has one.
  const std::optional<RouteLine>& bottom() const { return bottom_; }
  /// Forgets the current message.
  void end_message() { bottom_.reset(); }

 private:
  void learn(const UpdateLine& u);
  Program& p_;
  std::string_view types_;
  std::string_view tomorrow_;
  UpdateCounts& counts_;
  std::optional<RouteLine> bottom_;
  // The newest date filed of each learnt station (its fields but the date):
  // a board seen in many headers is filed once for each newer date, since
  // an equal or older line would be dropped by the filing step.
  std::unordered_map<std::string, double> learnt_;
  std::string station_;  // the key of the station being learnt, its room kept
};

/// import-updates --headers: every update line of |source| filed as
/// import_updates files it, and what its messages' R: lines and senders
/// teach.
void import_with_headers(Program& p, MessageLines& source, std::string_view types, std::string_view tomorrow,
                         UpdateCounts& counts);

}  // namespace plovan::wp
