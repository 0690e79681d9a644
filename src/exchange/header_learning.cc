#include "exchange/header_learning.h"

#include <algorithm>

#include "entry/entry_date.h"
#include "exchange/message_reader.h"
#include "exchange/served_memory.h"
#include "exchange/update_line.h"
#include "importers/strip_ssid.h"
#include "shell/program.h"

namespace plovan::wp {

namespace {

// The peers cut these fields of a line to these lengths.
using peer_limits::kMaxQth;
using peer_limits::kMaxZip;

// |value| cut to |most| characters, as the peers cut it; "?" is unknown.
std::string cut(std::string value, std::size_t most) {
  value.resize(std::min(value.size(), most));
  return value == "?" ? std::string() : value;
}

class HeaderImport : public MessageSink {
 public:
  HeaderImport(Program& p, std::string_view types, std::string_view tomorrow, UpdateCounts& counts)
      : p_(p), types_(types), tomorrow_(tomorrow), counts_(counts), learning_(p, types, tomorrow, counts) {}
  void route(const RouteLine& r) override { learning_.route(r); }
  void head(const MessageHead& h) override {
    set_update_sender(counts_, h.from);
    learning_.sender(h.from);
  }
  void line(std::string_view text, bool too_long) override {
    import_update_line(p_, text, too_long, types_, tomorrow_, counts_);
  }
  void end() override {
    learning_.end_message();
    end_update_message(counts_);
  }

 private:
  Program& p_;
  std::string_view types_;
  std::string_view tomorrow_;
  UpdateCounts& counts_;
  HeaderLearning learning_;
};

}  // namespace

UpdateLine board_learnt(const RouteLine& r) {
  UpdateLine u;
  u.date = r.date;
  u.call = r.board;
  u.type = 'I';
  u.home = r.address;
  u.zip = cut(r.zip, kMaxZip);
  u.qth = cut(r.qth, kMaxQth);
  while (u.qth.ends_with(' ')) u.qth.pop_back();
  return u;
}

UpdateLine sender_learnt(std::string_view sender, const RouteLine& bottom) {
  UpdateLine u;
  u.date = bottom.date;
  u.call = without_ssid(sender);
  u.type = 'G';
  u.home = bottom.address;
  return u;
}

std::string board_update_line(const RouteLine& r) { return update_text(board_learnt(r)); }

std::string sender_update_line(std::string_view sender, const RouteLine& bottom) {
  return update_text(sender_learnt(sender, bottom));
}

HeaderLearning::HeaderLearning(Program& p, std::string_view types, std::string_view tomorrow,
                               UpdateCounts& counts)
    : p_(p), types_(types), tomorrow_(tomorrow), counts_(counts) {}

void HeaderLearning::route(const RouteLine& r) {
  bottom_ = r;
  learn(board_learnt(r));
}

void HeaderLearning::sender(std::string_view call) {
  if (bottom_ && callsign_shaped(call)) learn(sender_learnt(call, *bottom_));
}

void HeaderLearning::learn(const UpdateLine& u) {
  // A type not asked for is not learnt at all, since the message file
  // holds no such line to pass over.
  if (types_.find(u.type) == std::string_view::npos) return;
  // What is passed over is said as the update line it would have been.
  PassedOver why = judge_update(u, tomorrow_);
  if (why != PassedOver::kNone) return pass_over_update(p_, u, why, counts_);
  // Formed in the room of the last one's, not as a new string a piece.
  station_.assign(u.call);
  station_ += '/';
  station_ += u.type;
  for (const std::string* field : {&u.home, &u.zip, &u.qth}) {
    station_ += ' ';
    station_ += *field;
  }
  double date = date_order(u.date);
  auto [at, fresh] = learnt_.try_emplace(station_, date);
  if (!fresh) {
    if (at->second >= date) return;
    at->second = date;
  }
  file_update(p_, u, counts_);
}

void import_with_headers(Program& p, MessageLines& source, std::string_view types, std::string_view tomorrow,
                         UpdateCounts& counts) {
  p.RUN_MODE = 2;
  HeaderImport sink(p, types, tomorrow, counts);
  // Each message whole before it is filed: its lines are filed as from the
  // board of its bottom R: line, which is known only at its end.
  WholeMessages whole(sink, [&](const WholeMessage& m) {
    counts.from = origin_board(m);
    return true;
  });
  read_messages(source, whole);
}

}  // namespace plovan::wp
