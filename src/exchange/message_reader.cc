#include "exchange/message_reader.h"

#include "platform/text.h"

namespace plovan::wp {

namespace {

constexpr char kCtrlZ = '\x1a';

enum class State {
  kStart,     // before the file's first line that is not empty
  kOutside,   // between two messages of the import form
  kTitle,     // after a command line
  kRoutes,    // the R: lines at the top of a body
  kBody,      // the rest of a body
  kHeaders,   // the header lines of a file without command lines
  kAfterEnd,  // after the "/EX" or Ctrl-Z of a file without command lines
};

class Reader {
 public:
  explicit Reader(MessageSink& sink) : sink_(sink) {}

  // |text| may hold a Ctrl-Z only when |may_hold_ctrl_z| (as MessageLines
  // tells it).
  void take(std::string_view text, bool too_long, bool may_hold_ctrl_z) {
    std::size_t ctrl_z = may_hold_ctrl_z ? text.find(kCtrlZ) : std::string_view::npos;
    bool ends = ctrl_z != std::string_view::npos;
    if (ends) text = text.substr(0, ctrl_z);
    if (!ends || !text.empty()) one_line(text, too_long);
    if (ends && in_message()) finish();
  }

  void at_end() {
    if (in_message()) finish();
  }

 private:
  bool in_message() const {
    return state_ == State::kTitle || state_ == State::kRoutes || state_ == State::kBody ||
           state_ == State::kHeaders;
  }

  void finish() {
    if (!head_told_) tell_head();
    sink_.end();
    state_ = head_.headers_only ? State::kAfterEnd : State::kOutside;
  }

  void tell_head() {
    head_told_ = true;
    sink_.head(head_);
  }

  void start(const CommandLine& c, std::string_view text) {
    head_ = MessageHead{};
    head_.command = text;
    head_.bid = c.bid;
    head_.to = upper_cased(c.to);
    head_.at = upper_cased(c.at);
    head_.from = c.from;
    head_told_ = false;
    state_ = State::kTitle;
  }

  void one_line(std::string_view text, bool too_long) {
    switch (state_) {
      case State::kStart:
        if (trim_blanks(text).empty()) return;
        if (std::optional<CommandLine> c = parse_command_line(text); c && !too_long) {
          start(*c, text);
          return;
        }
        head_ = MessageHead{};
        head_.headers_only = true;
        head_told_ = false;
        state_ = State::kHeaders;
        header_line(text);
        return;
      case State::kOutside:
        if (std::optional<CommandLine> c = parse_command_line(text); c && !too_long) start(*c, text);
        return;
      case State::kTitle:
        if (ends_message(text)) {
          finish();
          return;
        }
        head_.title = text;
        state_ = State::kRoutes;
        return;
      case State::kRoutes:
        if (std::optional<RouteLine> r = parse_route_line(text); r && !too_long) {
          sink_.route(*r);
          return;
        }
        tell_head();
        state_ = State::kBody;
        body_line(text, too_long);
        return;
      case State::kBody:
        body_line(text, too_long);
        return;
      case State::kHeaders:
        if (trim_blanks(text).empty()) {
          tell_head();
          state_ = State::kBody;
          return;
        }
        if (!too_long) header_line(text);
        return;
      case State::kAfterEnd:
        return;
    }
  }

  void body_line(std::string_view text, bool too_long) {
    if (ends_message(text)) {
      finish();
      return;
    }
    sink_.line(text, too_long);
  }

  void header_line(std::string_view text) {
    if (std::optional<RouteLine> r = parse_route_line(text)) {
      sink_.route(*r);
    } else if (std::optional<std::string> from = header_value(text, "From")) {
      Address a = parse_address(*from);
      head_.from = a.call;
      head_.reply_at = a.at;
    } else if (std::optional<std::string> to = header_value(text, "To")) {
      Address a = parse_address(*to);
      head_.to = a.call;
      head_.at = a.at;
    } else if (std::optional<std::string> subject = header_value(text, "Subject")) {
      head_.title = *subject;
    }
  }

  MessageSink& sink_;
  State state_ = State::kStart;
  MessageHead head_;
  bool head_told_ = false;
};

}  // namespace

bool MessageHead::wp_update() const { return upper_cased(std::string(trim_blanks(title))) == "WP UPDATE"; }

void read_messages(MessageLines& source, MessageSink& sink) {
  Reader reader(sink);
  // Each line seen where it lies in the block read, not copied.
  std::string_view text;
  bool too_long = false;
  while (source.next(text, too_long)) reader.take(text, too_long, source.may_hold_ctrl_z());
  reader.at_end();
}

}  // namespace plovan::wp
