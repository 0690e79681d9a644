/*
 * Files the WP update lines of one or more messages into the WP files as a single job, and
 * supplies the option parsing and end-of-run reporting around it. run() settles the options, types
 * and limit first, then hands run_job a job that goes through the operands in order. One
 * UpdateCounts links the stages: it carries the new-entry limit in, is passed to the import of
 * each message, and afterwards yields the summary, the full-file report and part of the exit
 * status. Inside the job the record of line origins is read before the first message and written
 * after the WP files.
 */
#include "plovan_wp/import_updates.h"

#include <algorithm>
#include <string>
#include <vector>

#include "exchange/header_learning.h"
#include "exchange/line_origins.h"
#include "exchange/message_lines.h"
#include "exchange/update_filing.h"
#include "exchange/update_line.h"
#include "platform/text.h"
#include "plovan_wp/command.h"
#include "plovan_wp/run_job.h"
#include "shell/program.h"
#include "wpdb/wp_job.h"

namespace plovan::wp {

// The check upper-cases before it tests, so "ui" passes and "ux" is refused as UX. An empty value
// is refused too, while a repeated letter such as UU passes. The check only throws: the text
// stored in Args stays as typed.
Option types_option(const char* help) {
  return {"--types", "LETTERS", help, nullptr, [](std::string_view, const std::string& value) {
            std::string types = upper_cased(value);
            if (types.empty() || types.find_first_not_of("UGI") != std::string::npos)
              throw usage_failure("--types takes letters of U, G and I, not " + types);
          }};
}

// Upper-cases again because the option's check leaves the stored value alone: --types=ugi arrives
// here as "ugi" and leaves as "UGI".
std::string take_update_types(const Args& args) {
  return upper_cased(args.value("--types").value_or(std::string(kDefaultUpdateTypes)));
}

namespace {

// A count from 1 to a billion, as the options of counts take it.
std::int64_t count_of(std::string_view name, const std::string& value) {
  // The order matters: the size and digit tests run before std::stoll, which would throw its own
  // exceptions on an empty, non-numeric or huge text. Ten digits at most always fit in 64 bits, so
  // 9999999999 converts and is then refused by the range test. Signs and blanks fail the digit
  // test.
  if (value.empty() || value.size() > 10 || value.find_first_not_of("0123456789") != std::string::npos ||
      std::stoll(value) < 1 || std::stoll(value) > 1000000000)
    throw usage_failure(concat({name, " takes a count from 1, not ", value}));
  return std::stoll(value);
}

}  // namespace

// The check calls count_of just for its throw and drops the number; take_most_new converts the
// text again when the limit is needed.
Option most_new_option() {
  return {"--most-new", "N",
          "the most new entries one message, and one sender in the run, may bring; the rest are passed over "
          "(500 when not given)",
          nullptr, [](std::string_view name, const std::string& value) { count_of(name, value); }};
}

std::int64_t take_most_new(const Args& args) {
  std::optional<std::string> value = args.value("--most-new");
  return value ? count_of("--most-new", *value) : kMostNewEntries;
}

// Writes its lines even when the status stays as it was. Of the statuses, just kRunDone and
// kRunFailed give way to kRunOverCapacity; another one, such as that of a held lock, stands.
int after_full_files(Context& c, const UpdateCounts& counts, int status) {
  for (const auto& [name, entries] : counts.full_files)
    c.err << "plovan-wp: Wpage capacity exceeded make larger filesize or edit " << c.shown(name) << ": "
          << entries << (entries == 1 ? " entry" : " entries") << " not filed\n";
  if (!counts.full_files.empty() && (status == kRunDone || status == kRunFailed)) return kRunOverCapacity;
  return status;
}

// Starts with its own comma so that it can be appended to a finished summary: 3 gives ", 3 new
// entries over the limit", and 0 adds nothing.
std::string over_limit_counted(const UpdateCounts& counts) {
  if (counts.over_limit == 0) return {};
  return ", " + std::to_string(counts.over_limit) + " new entries over the limit";
}

namespace {

int run(Context& c, const Args& args) {
  RunOptions options = take_run_options(args);
  options.own_command = true;
  std::string types = take_update_types(args);
  bool headers = args.flag("--headers");
  const std::vector<std::string>& files = args.operands();
  c.load_parameters(kRunFailed);
  c.require_wp_directory(true);
  std::string label = "import-updates";
  // The label names the operands in the order given, as in "import-updates UPDATE.TXT MORE.TXT",
  // and begins the summary line.
  for (const std::string& name : files) label += " " + name;
  UpdateCounts counts;
  counts.most_new = take_most_new(args);
  // Taken once before the job, so every message is held to the same last date even if the run
  // passes midnight.
  const std::string tomorrow = local_date(c.p.clock, 1);
  bool missing = false;
  // Captures by reference: counts and missing are set in here and read again after run_job
  // returns, so they must be declared outside the job.
  auto job = [&](Program& p) {
    // The record of where the lines came from is the station's state,
    // read and written under the WP directory's lock.
    begin_file_work(p);
    LineOrigins origins = LineOrigins::read(p);
    origins.watch(counts);
    for (const std::string& name : files) {
      std::unique_ptr<File> file;
      // The try covers just the opening. A Failure thrown later, while a message is being read or
      // filed, is not caught here and leaves the job.
      try {
        file = name == "-" ? standard_input() : p.fs.open(name, OpenMode::kRead);
      } catch (const Failure& f) {
        // One message missing leaves the others to be filed.
        missing = true;
        bool absent = f.number == error::kFileNotFound || f.number == error::kPathNotFound;
        c.err << "plovan-wp: "
              << (absent ? "Cant find " + c.shown(name) : numbered_error(f.number) + " in " + c.shown(name))
              << "\n";
        continue;
      }
      // The reader takes over the file, so it is released at the end of each pass, before the next
      // operand is opened.
      MessageLines source(std::move(file));
      if (headers) {
        import_with_headers(p, source, types, tomorrow, counts);
      } else {
        import_updates(p, source, types, tomorrow, counts);
      }
    }
    // The records tell of WP lines on the disk: written after them.
    write_file_work(p);
    origins.write(p);
  };
  // The summary function reads counts when it is called, not when it is made, so it must see them
  // after the job has filled them. The text in the middle, the added, replaced, unchanged and
  // rejected counts, comes from run_job.
  int status = run_job(c, options, label, job, [&](const std::string& filed) {
    return std::to_string(counts.taken) + " taken, " + filed + ", " + std::to_string(counts.passed_over) +
           " passed over" + over_limit_counted(counts);
  });
  // Full files are weighed before missing messages, so a run with both ends with kRunOverCapacity.
  // A missing message changes just a status that is still kRunDone.
  status = after_full_files(c, counts, status);
  return missing && status == kRunDone ? kRunFailed : status;
}

}  // namespace

// extern is needed because a const at namespace scope is otherwise private to its source file.
// With .least = 1 a command line without FILE is a usage failure, so run() has at least one
// operand.
extern const Command import_updates_command{
    .name = "import-updates",
    .summary = "file the WP update lines of messages from neighbour boards",
    .options = with_run_options({
        types_option("the update types taken, of U (given by the user), G (guessed from a header) and I (a "
                     "board's own); UI when not given"),
        {"--headers", nullptr,
         "also learn from each message's R: lines: every board they name (I, with the date, address, QTH "
         "and ZIP of its line) and the sender (G, at home at the bottom board)"},
        most_new_option(),
    }),
    .operands = "FILE...",
    .least = 1,
    .most = SIZE_MAX,
    .help =
        "Reads messages of WP update lines, as the packet boards of today send them\n"
        "to WP, one station a line:\n"
        "  On YYMMDD CALL/T @ HA zip ZIP NAME QTH\n"
        "and files each taken line with the rules of the merge (run W): added when\n"
        "the callsign is new, replacing its line only with a newer date, the home\n"
        "board looked up where the merge looks it up; callsign and board are\n"
        "upper-cased, and a line without \"/T\" (a peer's reply) is a guess, G.\n"
        "A home board named alone (@ N0PBB) is completed from the lookup file,\n"
        "else from that board's own entry in the WP files (one filed earlier in\n"
        "the run too), else the line is rejected; a line about this board\n"
        "(ZQ_SIGN) is passed over.\n"
        "Other lines (headers, R: lines, text) are passed over, and so are lines\n"
        "the boards drop (callsign not 3 to 9 characters; address over 40, ZIP over\n"
        "8, name over 12, QTH over 30 characters; a line over 255 bytes), and,\n"
        "since they come from the air, lines with a control byte (0 to 31, 127), a\n"
        "callsign of other than letters and digits (an SSID \"-n\" removed first)\n"
        "or a date after tomorrow (a peer's date 0 comes as 700101, 2070). Each\n"
        "line beginning with \"On\" that is passed over is listed with its reason,\n"
        "also one of a type not taken.\n"
        "FILE - is standard input. A FILE that cannot be opened is named on\n"
        "standard error and the others are filed; the run then ends with status 1.\n"
        "The output, the lock and the exit statuses are those of run; the summary\n"
        "line counts: T taken, N added, M replaced, K unchanged (on file as new or\n"
        "newer), J rejected, F failed (when any), P passed over, and O new entries\n"
        "over the limit of --most-new when any. A WP file over its capacity ends\n"
        "only the entries bound for it (each failed; the file named once, and on\n"
        "standard error at the end, with status 2); the rest is still filed.\n",
    .run = run};

}  // namespace plovan::wp
