#include "exchange/header_learning.h"

#include <algorithm>

#include "entry/entry_date.h"
#include "exchange/message_reader.h"
#include "exchange/update_line.h"
#include "importers/strip_ssid.h"
#include "shell/program.h"

namespace plovan::wp {

namespace {

// The peers cut these fields of a line to these lengths.
using peer_limits::kMaxQth;
using peer_limits::kMaxZip;

std::string or_unknown(std::string value, std::size_t most) {
  if (value.empty()) return "?";
  value.resize(std::min(value.size(), most));
  return value;
}

class HeaderImport : public MessageSink {
 public:
  HeaderImport(Program& p, std::string_view types, std::string_view tomorrow, UpdateCounts& counts)
      : p_(p), types_(types), tomorrow_(tomorrow), counts_(counts), learning_(p, types, tomorrow, counts) {}
  void route(const RouteLine& r) override { learning_.route(r); }
  void head(const MessageHead& h) override { learning_.sender(h.from); }
  void line(const std::string& text, bool too_long) override {
    import_update_line(p_, text, too_long, types_, tomorrow_, counts_);
  }
  void end() override { learning_.end_message(); }

 private:
  Program& p_;
  std::string_view types_;
  std::string_view tomorrow_;
  UpdateCounts& counts_;
  HeaderLearning learning_;
};

}  // namespace

std::string board_update_line(const RouteLine& r) {
  std::string zip = or_unknown(r.zip, kMaxZip);
  std::string qth = or_unknown(r.qth, kMaxQth);
  while (qth.ends_with(' ')) qth.pop_back();
  return "On " + r.date + " " + r.board + "/I @ " + r.address + " zip " + zip + " ? " + qth;
}

std::string sender_update_line(std::string_view sender, const RouteLine& bottom) {
  return "On " + bottom.date + " " + without_ssid(sender) + "/G @ " + bottom.address + " zip ? ? ?";
}

HeaderLearning::HeaderLearning(Program& p, std::string_view types, std::string_view tomorrow,
                               UpdateCounts& counts)
    : p_(p), types_(types), tomorrow_(tomorrow), counts_(counts) {}

void HeaderLearning::route(const RouteLine& r) {
  bottom_ = r;
  learn(board_update_line(r));
}

void HeaderLearning::sender(std::string_view call) {
  if (bottom_ && callsign_shaped(call)) learn(sender_update_line(call, *bottom_));
}

void HeaderLearning::learn(const std::string& update_text) {
  // "On YYMMDD CALL/T ": a type not asked for is not learnt at all, since
  // the message file holds no such line to pass over.
  char type = update_text[update_text.find('/') + 1];
  if (types_.find(type) == std::string_view::npos) return;
  std::string rest = update_text.substr(10);
  double date = date_order(update_text.substr(3, 6));
  auto [at, fresh] = learnt_.try_emplace(rest, date);
  if (!fresh) {
    if (at->second >= date) return;
    at->second = date;
  }
  import_update_line(p_, update_text, false, types_, tomorrow_, counts_);
}

void import_with_headers(Program& p, UpdateReader& source, std::string_view types, std::string_view tomorrow,
                         UpdateCounts& counts) {
  p.RUN_MODE = 2;
  HeaderImport sink(p, types, tomorrow, counts);
  read_messages(source, sink);
}

}  // namespace plovan::wp
