#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "entry/entry_date.h"
#include "entry/validate.h"
#include "exchange/export_exchange.h"
#include "exchange/export_lines.h"
#include "exchange/message_ids.h"
#include "exchange/message_line.h"
#include "exchange/sent_ledger.h"
#include "exchange/update_line.h"
#include "platform/durable_replace.h"
#include "platform/file_system.h"
#include "platform/text.h"
#include "plovan_wp/command.h"
#include "plovan_wp/html_page.h"
#include "plovan_wp/table_output.h"
#include "shell/program.h"
#include "wpdb/filing.h"

namespace plovan::wp {

namespace {

constexpr int kExportFailed = 1;

std::string read_wp_file(Program& p, const std::string& name) {
  try {
    return read_file(p, name);
  } catch (const Failure& f) {
    throw CommandFailure{kExportFailed, failure_text(f)};
  }
}

// |name| made of |pieces| durably, all or nothing.
void write_all_or_nothing(Program& p, const std::string& name,
                          std::initializer_list<std::string_view> pieces) {
  try {
    replace_file(p.fs, name, pieces);
  } catch (const Failure& f) {
    throw CommandFailure{kExportFailed, "cannot write " + name + ": " + failure_text(f)};
  }
}

// The STATE file of --changed; none yet is an export that sent nothing.
std::string read_state(Program& p, const std::string& name) {
  // Without a state every line counts as new. A state that exists but cannot be read still ends
  // the export.
  if (!p.fs.exists(name)) return {};
  return read_wp_file(p, name);
}

SentLedger ledger_of(const std::string& name, const std::string& text) {
  try {
    return read_ledger(text);
  } catch (const std::runtime_error& e) {
    throw CommandFailure{kExportFailed, name + ": " + e.what() + "; it is not a STATE file of export"};
  }
}

// The lines of |lines| that begin at |starts|, each without |line_end|.
std::vector<std::string_view> lines_at(std::string_view lines, const std::vector<std::size_t>& starts,
                                       std::string_view line_end) {
  std::vector<std::string_view> out;
  out.reserve(starts.size());
  for (std::size_t i = 0; i < starts.size(); ++i) {
    std::size_t end = (i + 1 < starts.size() ? starts[i + 1] : lines.size()) - line_end.size();
    out.push_back(lines.substr(starts[i], end - starts[i]));
  }
  return out;
}

// A night's message added after what |name| holds, all or nothing: a
// neighbour that did not take last night's message gets both. The new
// content goes to its temporary in those two pieces, not joined first.
void append_all_or_nothing(Program& p, const std::string& name, const std::string& lines) {
  std::string held = p.fs.exists(name) ? read_wp_file(p, name) : std::string();
  write_all_or_nothing(p, name, {held, lines});
}

// Now in UTC as an R: line dates it, YYMMDD/HHMM.
std::string utc_now(const Clock& clock) {
  CalendarTime now = clock.utc_now();
  char text[48];
  std::snprintf(text, sizeof text, "%s/%02d%02d", yymmdd_of(now).c_str(), now.hour, now.minute);
  return text;
}

void check_export(const Args& args) {
  if (args.value("--format") && (args.value("--changed") || args.value("--message")))
    throw usage_failure("--format writes no update lines for --changed or --message");
  if (args.value("--again-since") && !args.value("--changed"))
    throw usage_failure("--again-since needs --changed STATE");
}

int run(Context& c, const Args& args) {
  EntrySelection selection;
  std::optional<std::string> output = args.value("-o");
  bool lf = args.flag("--lf");
  std::optional<std::string> type = args.value("--type");
  if (type) upper_case(*type);
  std::optional<std::string> changed = args.value("--changed");
  std::optional<std::string> message = args.value("--message");
  selection.since = take_date(args, "--since");
  selection.only_ha = args.flag("--only-ha");
  bool dry_run = args.flag("--dry-run");
  std::optional<std::string> again_since = args.value("--again-since");
  std::optional<Format> table;
  std::optional<std::string> format = args.value("--format");
  bool html = format == "html";
  if (format && !html) table = *format == "csv" ? Format::kCsv : Format::kJson;
  c.load_parameters(kExportFailed);
  if (message && c.p.ZQ_SIGN.empty())
    throw CommandFailure{kExportFailed, "PARMS.ZQ names no ZQ_SIGN, the board the message comes from"};
  c.require_wp_directory(false);

  Program& p = c.p;
  // A night's export writes the station's state (its STATE, the BIDs) as
  // serve does: under the WP directory's lock, and from the WP files as no
  // run is changing them.
  std::unique_ptr<DirectoryLock> lock;
  if ((changed || message) && !dry_run) {
    const std::string dir = p.ZQWPAG_DIR.empty() ? "the current directory" : p.ZQWPAG_DIR;
    try {
      lock = p.fs.lock_directory_of(p.ZQWPAG_DIR, false);
      if (!lock) {
        c.err << "plovan-wp: waiting for another run to free the WP directory " << c.shown(dir) << '\n';
        c.err.flush();
        lock = p.fs.lock_directory_of(p.ZQWPAG_DIR, true);
      }
    } catch (const Failure& f) {
      throw CommandFailure{kExportFailed,
                           "cannot lock the WP directory " + c.shown(dir) + ": " + numbered_error(f.number)};
    }
  }
  std::string lines;
  long long count = 0;
  std::optional<std::string> old_state;
  std::optional<std::string> new_state;
  std::optional<MessageIds> ids;
  if (html) {
    HtmlPage page(c, p.clock.utc_now());
    selection.every_entry = true;
    for (const std::string& name : wp_directory_files(p, true))
      page.add_file(name, read_wp_file(p, name), selection);
    count = page.entries();
    lines = page.text();
  } else if (table) {
    // The columns of find, the values as the merge splits them.
    Table rows = entry_table();
    for (const std::string& name : wp_directory_files(p, true)) {
      select_entries(read_wp_file(p, name), selection,
                     [&](const EntryReading& r) { add_entry_row(rows, c, r, name); });
    }
    count = static_cast<long long>(rows.rows());
    std::ostringstream text;
    write_table(text, rows, *table);
    lines = text.str();
  } else {
    ExportLimits limits;
    std::string_view line_end = lf ? "\n" : "\r\n";
    // The lines keep the type they came with, and with --message none goes
    // back to the board it came from.
    // A night's exports weigh again only what changed since the one before.
    ExportMemo* memo = c.exports;
    LineOrigins alone;
    const LineOrigins* origins = &alone;
    try {
      std::string text = LineOrigins::read_text(p);
      if (memo != nullptr) {
        origins = &memo->origins(std::move(text));
      } else {
        alone = LineOrigins::of_text(text);
      }
    } catch (const Failure& f) {
      throw CommandFailure{kExportFailed, std::string(kOriginsFile) + " cannot be read: " + failure_text(f)};
    }
    std::string board = message ? origin_key(parse_address(*message).at) : std::string();
    char as = type ? (*type)[0] : 0;
    std::vector<std::size_t> starts;  // where each line begins in |lines|, for --changed alone
    std::vector<std::size_t>* at = changed ? &starts : nullptr;
    const std::vector<std::string> names = wp_directory_files(p, true);
    if (memo != nullptr) {
      // The night's memo holds every file's weighing anyway: all of them
      // first, so that the lines are copied once into room made for them.
      std::vector<const FileExport*> files;
      std::size_t room = 0;
      std::size_t kept = 0;
      for (const std::string& name : names) {
        files.push_back(&memo->file(name, read_wp_file(p, name), selection, as, p.ZQ_SIGN));
        room += files.back()->lines.size();  // each line with an end as long as any
        kept += files.back()->entries.size();
      }
      lines.reserve(room);
      if (at != nullptr) starts.reserve(kept);
      for (const FileExport* file : files)
        count += append_update_lines(*file, line_end, board, lines, limits, at);
    } else {
      for (const std::string& name : names) {
        count +=
            append_update_lines(weigh_for_export(read_wp_file(p, name), selection, as, p.ZQ_SIGN, origins),
                                line_end, board, lines, limits, at);
      }
    }
    if (std::string said = limits.said(); !said.empty()) c.err << "plovan-wp: export: " << said << "\n";
    if (message) {
      try {
        ids.emplace(p);
      } catch (const std::runtime_error& e) {
        throw CommandFailure{kExportFailed,
                             std::string(kBidFile) + ": " + e.what() +
                                 "; it must hold the last BID's count, or the BIDs start again"};
      }
    }
    std::string bid = ids ? ids->peek() : "-";
    if (changed) {
      old_state = read_state(p, *changed);
      const std::string night = local_date(p.clock, 0);
      Tonight tonight = lines_for_tonight(lines_at(lines, starts, line_end), ledger_of(*changed, *old_state),
                                          again_since, night, bid);
      std::string going;
      going.reserve(lines.size());
      for (std::string_view line : tonight.lines) {
        going += line;
        going += line_end;
      }
      count = static_cast<long long>(tonight.lines.size());
      new_state = ledger_text(tonight.after);
      lines = std::move(going);
    }
    if (message) {
      lines = update_message(p, *message, utc_now(p.clock), bid, lines, line_end);
      // A peer files this board as the R: line names it.
      if (!lines.empty() && this_board_route(p).find('.') == std::string::npos)
        c.err << "plovan-wp: export: " << c.shown(p.ZQ_SIGN)
              << " has no hierarchical address, so the message's R: line names it alone: add its line to the "
                 "lookup file "
              << c.shown(p.H_LOOKUP_FILE) << " (" << c.shown(p.ZQ_SIGN) << " .#ROUTE)\n";
    }
  }
  if (dry_run) {
    // What would go, and nothing changed: no FILE, no STATE, no BID given.
    c.out << lines;
    c.out.flush();
    c.err << "plovan-wp: export --dry-run: " << count << (count == 1 ? " entry" : " entries") << " would go"
          << (output ? " to " + c.shown(*output) : std::string()) << "; nothing written\n";
    return c.out ? 0 : kExportFailed;
  }
  // The message's BID is given for good before the message can be read.
  if (ids && !lines.empty()) {
    ids->next();
    try {
      ids->commit();
    } catch (const Failure& f) {
      throw CommandFailure{kExportFailed, std::string("cannot write ") + kBidFile + ": " + failure_text(f)};
    }
  }
  if (!output) {
    c.out << lines;
    c.out.flush();
    // Standard output that took not all the lines keeps the state as it was.
    if (!c.out) throw CommandFailure{kExportFailed, "cannot write the standard output"};
  } else if (changed) {
    // A night with nothing to send leaves the file as it is.
    if (!lines.empty()) append_all_or_nothing(p, *output, lines);
  } else {
    write_all_or_nothing(p, *output, {lines});
  }
  // The state only after the lines are out, so a failed export sends them again.
  if (new_state && new_state != old_state) write_all_or_nothing(p, *changed, {*new_state});
  if (output) {
    c.out << "plovan-wp: export " << c.shown(*output) << ": " << count
          << (count == 1 ? " entry\n" : " entries\n");
  }
  return 0;
}

}  // namespace

extern const Command export_command{
    .name = "export",
    .summary = "write the database as WP update lines for the neighbour boards",
    .options =
        {
            {"-o", "FILE",
             "write FILE (all or nothing) instead of standard output; with --changed, the night's lines are "
             "added after what FILE holds (a neighbour that did not fetch last night's message gets both), "
             "and "
             "a night with none leaves it as it is"},
            {"--lf", nullptr, "end the lines in LF alone"},
            {"--type", "U|G|I",
             "the update type written; when not given, the type a line filed from a neighbour came with "
             "(WPORIGIN.ST), else what the entry says: U when its home board is this board (ZQ_SIGN), I when "
             "it is a board's own, G otherwise",
             nullptr,
             [](std::string_view name, const std::string& value) {
               if (upper_cased(value) != "U" && upper_cased(value) != "G" && upper_cased(value) != "I")
                 throw usage_failure(concat({name, " is one of U G I, not ", upper_cased(value)}));
             }},
            {"--since", "YYMMDD",
             "only entries dated that day or later (00 to 80 read as 2000 to 2080, as the filing step reads "
             "dates)",
             nullptr, check_date},
            {"--only-ha", nullptr, "only entries whose home board has a hierarchical address"},
            {"--changed", "STATE",
             "only the lines that the ledger STATE (one for each neighbour) does not hold as sent; once the "
             "lines are written (standard output: all written and flushed), STATE is rewritten all or "
             "nothing "
             "with each line's night and message BID (plovan-wp sent STATE lists them)",
             "[--changed STATE [--again-since YYMMDD]]"},
            {"--again-since", "YYMMDD", "with --changed: send again what went that night or later", "",
             check_date},
            {"--message", "TO@BOARD",
             "the lines in one message as the boards send them: SP TO @ BOARD < ZQ_SIGN $BID (a BID of its "
             "own, counted in WPBID.ST), the title WP Update, this board's R: line, an empty line, the "
             "lines, "
             "/EX; nothing when there is no line to send; no line goes to BOARD that came from it",
             nullptr,
             [](std::string_view name, const std::string& value) {
               if (value.find('@') == std::string::npos)
                 throw usage_failure(concat({name, " takes TO@BOARD, not ", value}));
             }},
            {"--dry-run", nullptr,
             "write what would go on standard output (how many on standard error) and change nothing: no "
             "FILE, STATE or BID"},
            {"--format", "csv|json|html",
             "the same entries as the columns of find instead; html: every entry as find shows it in one "
             "web page that needs nothing else, with a search, columns that sort and how full each WP file "
             "is",
             nullptr,
             [](std::string_view name, const std::string& value) {
               if (value != "csv" && value != "json" && value != "html")
                 throw usage_failure(concat({name, " is csv, json or html, not ", value}));
             }},
        },
    .help =
        "Writes one WP update line for every entry on file dated a day of the year\n"
        "that the merge would take, as the packet boards of today read them:\n"
        "  On YYMMDD CALL/T @ HA zip ZIP NAME QTH\n"
        "\"?\" stands for an absent ZIP, name or QTH; the blanks of a home board, a\n"
        "ZIP or a name are written as \"_\"; a home board's SSID is left out of the\n"
        "HA, as the peers drop such lines. Lines end in CR LF. The peers' limits\n"
        "hold: a name over 12 or a QTH over 30 characters is cut to the limit; an\n"
        "entry whose callsign has fewer than 3 characters, or whose home board is\n"
        "over 40 or ZIP over 8 characters, is left out; standard error says how\n"
        "many of each.\n",
    .run = run,
    .check = check_export};

}  // namespace plovan::wp
