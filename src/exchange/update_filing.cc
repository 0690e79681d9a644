#include "exchange/update_filing.h"

#include <optional>
#include <string>
#include <utility>

#include "entry/hier_lookup.h"
#include "exchange/home_board.h"
#include "exchange/message_lines.h"
#include "importers/merge.h"
#include "importers/strip_ssid.h"
#include "platform/text.h"
#include "shell/program.h"
#include "wpdb/filing.h"
#include "wpdb/wp_file.h"

namespace plovan::wp {

namespace {

// The update line to file: |u| itself when its home board is given with
// its address, else a copy in |completed| with the address the exchange
// knows for the board; nullptr (after the filing step's rejection lines)
// when nothing knows it.
const UpdateLine* with_home_address(Program& p, const UpdateLine& u, std::optional<UpdateLine>& completed) {
  if (u.home.find('.') != std::string::npos) return &u;
  if (std::optional<std::string> address = board_address(p, u.home)) {
    completed = u;
    completed->home = std::move(*address);
    return &*completed;
  }
  Screen& s = p.screen();
  s.line_end();
  s.write("Checking ");
  s.write_line("C~" + u.call + " ");
  s.write_line(kNoHierAddress);
  return nullptr;
}

// Why a station that would be a new entry is passed over, if it would be
// one beyond the limit of new entries.
PassedOver over_limit(Program& p, const UpdateCounts& counts, const std::string& c_field,
                      const std::optional<std::string>& file) {
  bool message_full = counts.message_new >= counts.most_new;
  bool sender_full = false;
  if (!counts.sender.empty()) sender_full = counts.sender_before + counts.message_new >= counts.most_new;
  if (!message_full && !sender_full) return PassedOver::kNone;
  if (file && entry_on_file(p, c_field, *file)) return PassedOver::kNone;  // a replacement is no new entry
  return message_full ? PassedOver::kMessageLimit : PassedOver::kSenderLimit;
}

// Files the entry of |values|. A WP file over its capacity ends only the
// entries bound for it: it is named once, and this entry and every later
// one for it count as failed.
void file_entry_of_update(Program& p, const std::string& c_field, const EntryValues& values,
                          const std::optional<std::string>& file, UpdateCounts& counts) {
  std::int64_t added = p.tally.added;
  try {
    if (!merge_entry(p, c_field, values, file)) finish_entry(p);
  } catch (const Failure&) {
    if (p.RUN_MODE != 3) throw;
    p.RUN_MODE = 2;
    counts.full_files[file.value_or(std::string())] = 1;
    ++p.tally.failed;
    p.screen().line_end();
    p.screen().write_line("Wpage capacity exceeded make larger filesize or edit " + p.wp_file);
    finish_entry(p);
  }
  counts.message_new += p.tally.added - added;
}

}  // namespace

void set_update_sender(UpdateCounts& counts, std::string_view call) {
  counts.sender = upper_cased(without_ssid(call));
  auto known = counts.sender_new.find(counts.sender);
  counts.sender_before = known == counts.sender_new.end() ? 0 : known->second;
}

void end_update_message(UpdateCounts& counts) {
  if (!counts.sender.empty() && counts.message_new > 0)
    counts.sender_new[counts.sender] += counts.message_new;
  counts.message_new = 0;
  counts.sender.clear();
  counts.sender_before = 0;
}

void pass_over_update(Program& p, std::string_view text, PassedOver why, char type, UpdateCounts& counts) {
  ++counts.passed_over;
  if (!p.reports_unread && looks_like_update_line(text)) {
    std::string report = "Passed over (";
    if (why == PassedOver::kMessageLimit || why == PassedOver::kSenderLimit) {
      report += "over " + std::to_string(counts.most_new) + " ";
      report += passed_over_text(why);
    } else if (why == PassedOver::kTypeNotTaken) {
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

void pass_over_update(Program& p, const UpdateLine& u, PassedOver why, UpdateCounts& counts) {
  // The line is formed only for its report.
  pass_over_update(p, p.reports_unread ? std::string() : update_text(u), why, u.type, counts);
}

void file_update(Program& p, const UpdateLine& u, UpdateCounts& counts) {
  // Only the station's own data make this board's entry.
  if (is_this_board(p, u.call)) return pass_over_update(p, u, PassedOver::kThisBoard, counts);
  std::string c_field = "C~";
  c_field += u.call;
  c_field += ' ';
  if (c_field.find('-') != std::string::npos) c_field = strip_ssid(c_field);
  std::optional<std::string> file = wp_file_name(p, c_field);
  // The naming rule gives one callsign's file one spelling: the name as it gives it.
  static const std::string kNoFile;
  const std::string& full = file ? *file : kNoFile;
  const bool bound_for_full = file && !counts.full_files.empty() && counts.full_files.count(full) != 0;
  if (!bound_for_full) {
    PassedOver why = over_limit(p, counts, c_field, file);
    if (why != PassedOver::kNone) {
      ++counts.over_limit;
      return pass_over_update(p, u, why, counts);
    }
  }
  ++counts.taken;
  ++p.tally.taken;
  if (bound_for_full) {
    ++counts.full_files[full];
    ++p.tally.failed;
    finish_entry(p);
    return;
  }
  std::optional<UpdateLine> completed;
  const UpdateLine* to_file = with_home_address(p, u, completed);
  if (to_file == nullptr) {
    finish_entry(p);
    return;
  }
  const UpdateLine& filed = *to_file;
  // entry_of's fields, formed by the filing step as it needs them.
  const EntryValues values = values_of(filed, field_value(c_field));
  const std::int64_t on_file = p.tally.added + p.tally.replaced + p.tally.unchanged;
  file_entry_of_update(p, c_field, values, file, counts);
  if (counts.filed && p.tally.added + p.tally.replaced + p.tally.unchanged > on_file)
    counts.filed(filed, counts.from);
}

void import_update_line(Program& p, std::string_view text, bool too_long, std::string_view types,
                        std::string_view tomorrow, UpdateCounts& counts) {
  UpdateParse& parsed = counts.parsed;
  if (too_long) {
    parsed.line.type = 'G';
    parsed.passed_over = PassedOver::kLineTooLong;
  } else {
    // Why a line of a type not taken is passed over is worth judging only
    // for its report.
    parse_update_line(text, tomorrow, parsed, p.reports_unread ? types : std::string_view("UGI"));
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
  std::string_view text;
  bool too_long = false;
  p.RUN_MODE = 2;
  counts.from.clear();  // lines of no message
  while (source.next(text, too_long)) import_update_line(p, text, too_long, types, tomorrow, counts);
  end_update_message(counts);
}

}  // namespace plovan::wp
