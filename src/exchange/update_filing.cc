#include "exchange/update_filing.h"

#include <string>

#include "exchange/update_line.h"
#include "exchange/update_reader.h"
#include "importers/merge.h"
#include "shell/program.h"
#include "wpdb/filing.h"

namespace plovan::wp {

namespace {

void report_passed_over(Program& p, const UpdateParse& parsed, const std::string& text) {
  std::string report = "Passed over (";
  if (parsed.passed_over == PassedOver::kTypeNotTaken) {
    report += "update type ";
    report += parsed.line.type;
    report += " not taken";
  } else {
    report += passed_over_text(parsed.passed_over);
  }
  report += ") ";
  report += text;
  p.screen().write_line(report);
}

}  // namespace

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
    ++counts.passed_over;
    if (looks_like_update_line(text)) report_passed_over(p, parsed, text);
    finish_entry(p);
    return;
  }
  ++counts.taken;
  ++p.tally.taken;
  std::string line = wp_line_of(parsed.line);
  if (!merge_line(p, line)) finish_entry(p);
}

void import_updates(Program& p, UpdateReader& source, std::string_view types, std::string_view tomorrow,
                    UpdateCounts& counts) {
  std::string text;
  bool too_long = false;
  p.RUN_MODE = 2;
  while (source.next(text, too_long)) import_update_line(p, text, too_long, types, tomorrow, counts);
}

}  // namespace plovan::wp
