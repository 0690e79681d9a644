/*
 * Serves messages to the white pages as they are read: head resets what belongs to one message,
 * line imports updates at once and gathers queries, and end decides where the reply goes. Requests
 * then wait in requests_ so that one pass over the WP files answers many. A batch that reaches
 * kAnswersHeld is answered at once; a smaller one waits for a call of finish.
 */
#include "exchange/wp_server.h"

#include "exchange/update_line.h"
#include "importers/strip_ssid.h"
#include "shell/program.h"

namespace plovan::wp {

// Rewrites an old-style update as a normal line so that import_update_line handles both: KR8ZY at
// W5BBS in Akron on 261226 becomes "On 261226 KR8ZY/U @ W5BBS zip ? ? Akron".
std::string old_update_line(const WpRequest& r, std::string_view today) {
  return "On " + std::string(today) + " " + r.call + "/U @ " + r.board + " zip ? ? " + r.qth;
}

WpServer::WpServer(Program& p, std::string_view types, std::string today, std::string tomorrow,
                   AnswerRequests answer)
    : p_(p),
      types_(types),
      today_(std::move(today)),
      tomorrow_(std::move(tomorrow)),
      learning_(p, types_, tomorrow_, counts_.updates),
      answer_(std::move(answer)) {}

void WpServer::finish() {
  // Makes a repeated call harmless.
  if (requests_.empty()) return;
  answer_(requests_);
  counts_.replies += static_cast<std::int64_t>(requests_.size());
  requests_.clear();
  held_ = 0;
}

void WpServer::serve(MessageLines& source) {
  p_.RUN_MODE = 2;
  read_messages(source, *this);
}

void WpServer::serve(MessageLines& source, const WholeMessages::Keep& keep) {
  p_.RUN_MODE = 2;
  WholeMessages whole(*this, [&](const WholeMessage& m) {
    if (!keep(m)) return false;
    counts_.updates.from = origin_board(m);
    return true;
  });
  read_messages(source, whole);
}

void WpServer::route(const RouteLine& r) { learning_.route(r); }

void WpServer::head(const MessageHead& h) {
  set_update_sender(counts_.updates, h.from);
  learning_.sender(h.from);
  head_ = h;
  to_wp_ = h.to_wp();
  wp_update_ = h.wp_update();
  asked_ = ReplyRequest{};
  reply_to_.reset();
}

void WpServer::line(std::string_view text, bool too_long) {
  if (!to_wp_) return;
  if (looks_like_update_line(text)) {
    if (wp_update_) import_update_line(p_, text, too_long, types_, tomorrow_, counts_.updates);
    // Returns even when the message is no WP update, so such a line is never tried as a request.
    return;
  }
  if (too_long) return;
  WpRequest r = parse_wp_request(text);
  switch (r.kind) {
    case WpRequest::kQuery:
      asked_.queries.push_back(r.call);
      break;
    case WpRequest::kReplyTo:
      reply_to_ = r;
      break;
    case WpRequest::kOldUpdate:
      import_update_line(p_, old_update_line(r, today_), false, types_, tomorrow_, counts_.updates);
      break;
    case WpRequest::kNone:
      break;
  }
}

void WpServer::end() {
  ++counts_.messages;
  if (!asked_.queries.empty()) {
    const std::optional<RouteLine>& bottom = learning_.bottom();
    if (reply_to_) {
      asked_.to = reply_to_->call;
      asked_.at = reply_to_->board;
    } else if (bottom && callsign_shaped(head_.from)) {
      asked_.to = without_ssid(head_.from);
      asked_.at = bottom->address;
    } else if (callsign_shaped(head_.from)) {
      // From: names the board; a message of the import form without R:
      // lines was written here, so its sender is one of this board's users.
      asked_.to = without_ssid(head_.from);
      asked_.at = head_.reply_at;
    }
    if (asked_.to.empty()) {
      ++counts_.unanswered;
    } else {
      // Summed before asked_ is moved away. A wildcard query counts 101 and a plain one 1, so 496
      // wildcard queries (50096) trigger an answer; a message's queries are never split between
      // batches.
      for (const std::string& q : asked_.queries) held_ += answers_held_by(q);
      requests_.push_back(std::move(asked_));
      if (held_ >= kAnswersHeld) finish();
    }
  }
  asked_ = ReplyRequest{};
  reply_to_.reset();
  learning_.end_message();
  end_update_message(counts_.updates);
}

}  // namespace plovan::wp
