/*
 * Files the update lines of one source through the merge and counts them as taken or passed over.
 */
#include "wp/import_updates.h"

#include <string>

#include "importers/merge.h"
#include "shell/program.h"
#include "wp/update_line.h"
#include "wp/update_reader.h"
#include "wpdb/filing.h"

namespace plovan::wp {

namespace {

constexpr std::size_t kShownBytes = 40;

void report_passed_over(Program& p, PassedOver why, const std::string& text) {
  Screen& s = p.screen();
  s.write("Passed over (");
  s.write(passed_over_text(why));
  s.write(") ");
  s.write_line(std::string_view(text).substr(0, kShownBytes));
}

}  // namespace

void import_updates(Program& p, UpdateReader& source, std::string_view types, UpdateCounts& counts) {
  std::string text;
  bool too_long = false;
  p.RUN_MODE = 2;
  while (source.next(text, too_long)) {
    UpdateParse parsed;
    if (too_long) {
      parsed.passed_over = PassedOver::kLineTooLong;
    } else {
      parsed = parse_update_line(text);
    }
    bool wanted =
        parsed.passed_over == PassedOver::kNone && types.find(parsed.line.type) != std::string_view::npos;
    if (!wanted) {
      ++counts.passed_over;
      // Headers and routing lines are counted but not shown, and neither is a well-formed line
      // whose type is not wanted.
      if (parsed.passed_over != PassedOver::kNone && looks_like_update_line(text))
        report_passed_over(p, parsed.passed_over, text);
      // Also run for a passed-over line, so that a stop can take effect after it.
      finish_entry(p);
      continue;
    }
    // Counted before the merge judges the line, so a callsign rejected there is still in |taken|.
    ++counts.taken;
    std::string line = wp_line_of(parsed.line);
    if (!merge_line(p, line)) finish_entry(p);
  }
}

}  // namespace plovan::wp
