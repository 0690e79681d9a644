#include "exchange/update_filing.h"

#include <string>

#include "entry/hier_lookup.h"
#include "exchange/home_board.h"
#include "exchange/message_lines.h"
#include "importers/merge.h"
#include "shell/program.h"
#include "wpdb/filing.h"

namespace plovan::wp {

namespace {

// The update line's home board named without its address, completed where
// the exchange completes it; false (after the filing step's rejection lines)
// when nothing knows the board.
bool complete_home(Program& p, UpdateLine& u) {
  if (u.home.find('.') != std::string::npos) return true;
  if (std::optional<std::string> address = board_address(p, u.home)) {
    u.home = *address;
    return true;
  }
  Screen& s = p.screen();
  s.line_end();
  s.write("Checking ");
  s.write_line("C~" + u.call + " ");
  s.write_line(kNoHierAddress);
  return false;
}

}  // namespace

void pass_over_update(Program& p, const std::string& text, PassedOver why, char type, UpdateCounts& counts) {
  ++counts.passed_over;
  if (looks_like_update_line(text)) {
    std::string report = "Passed over (";
    if (why == PassedOver::kTypeNotTaken) {
      report += "update type ";
      report += type;
      report += " not taken";
    } else {
      report += passed_over_text(why);
    }
    report += ") ";
    report += text;
    p.screen().write_line(report);
  }
  finish_entry(p);
}

void file_update(Program& p, const UpdateLine& u, UpdateCounts& counts) {
  // Only the station's own data make this board's entry.
  if (is_this_board(p, u.call))
    return pass_over_update(p, update_text(u), PassedOver::kThisBoard, u.type, counts);
  ++counts.taken;
  ++p.tally.taken;
  UpdateLine completed = u;
  if (!complete_home(p, completed)) {
    finish_entry(p);
    return;
  }
  entry_of(completed, p.entry);
  const std::int64_t on_file = p.tally.added + p.tally.replaced + p.tally.unchanged;
  if (!merge_entry(p)) finish_entry(p);
  if (counts.filed && p.tally.added + p.tally.replaced + p.tally.unchanged > on_file)
    counts.filed(completed, counts.from);
}

void import_update_line(Program& p, const std::string& text, bool too_long, std::string_view types,
                        std::string_view tomorrow, UpdateCounts& counts) {
  UpdateParse parsed;
  if (too_long) {
    parsed.passed_over = PassedOver::kLineTooLong;
  } else {
    parsed = parse_update_line(text, tomorrow);
  }
  if (parsed.passed_over == PassedOver::kNone && types.find(parsed.line.type) == std::string_view::npos)
    parsed.passed_over = PassedOver::kTypeNotTaken;
  if (parsed.passed_over != PassedOver::kNone) {
    pass_over_update(p, text, parsed.passed_over, parsed.line.type, counts);
  } else {
    file_update(p, parsed.line, counts);
  }
}

void import_updates(Program& p, MessageLines& source, std::string_view types, std::string_view tomorrow,
                    UpdateCounts& counts) {
  std::string text;
  bool too_long = false;
  p.RUN_MODE = 2;
  counts.from.clear();  // lines of no message
  while (source.next(text, too_long)) import_update_line(p, text, too_long, types, tomorrow, counts);
}

}  // namespace plovan::wp
