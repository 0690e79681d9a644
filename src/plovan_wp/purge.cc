/*
 * Takes the entries older than a day out of the WP files, or only lists them. purge_text sorts the
 * lines of one text and touches no disk; run feeds it each file of the WP directory, copies the
 * old text to the backup when asked, and hands the kept text back. The file work sits in one
 * closure and the summary in a second, which run_job uses once the outcome of the writes is known.
 * Both share removed_from, the count by file name, and the second strikes out the files that could
 * not be written.
 */
#include "plovan_wp/purge.h"

#include <cstdio>
#include <map>
#include <optional>

#include "entry/entry_date.h"
#include "exchange/update_line.h"
#include "platform/durable_replace.h"
#include "platform/file_system.h"
#include "platform/text.h"
#include "plovan_wp/command.h"
#include "plovan_wp/run_job.h"
#include "plovan_wp/table_output.h"
#include "shell/program.h"
#include "wpdb/wp_database.h"
#include "wpdb/wp_file.h"
#include "wpdb/wp_job.h"

namespace plovan::wp {

Purge purge_text(std::string_view text, double before, bool boards) {
  Purge out;
  // The kept text is never longer than the input, so the appends below need no new allocation.
  out.kept.reserve(text.size());
  EntryReading r;
  for (const EntryLine& line : split_entry_lines(text)) {
    bool old = false;
    if (line.is_entry()) {
      // Orders are compared, not digits: 050101 is in 2005 and comes after 991231. The comparison
      // is strict, so an entry of the first day kept stays.
      read_entry_line(line.readable(), r);
      // A board's own entry (its home board is itself) stays unless asked;
      // asked only of the entries old enough to go.
      old = r.order < before &&
            (boards || upper_cased(std::string(r.callsign)) != upper_cased(std::string(r.home_bbs)));
    }
    if (old) {
      // The line is copied into a string of its own, so the result does not depend on |text|
      // outliving the call.
      out.removed.push_back({line.number, std::string(line.text)});
    } else {
      // Cut from the input by offset, with the line's own ending, so that CR LF, a bare LF or a
      // missing last line end comes out as it went in.
      out.kept += text.substr(line.offset, line.text.size() + line.ending.size());
    }
  }
  return out;
}

namespace {

std::string count_of(std::size_t n) { return std::to_string(n) + (n == 1 ? " entry" : " entries"); }

// DIR/YYMMDD-HHMMSS by the local clock: a new directory for each run's
// backup, so that no run writes over an earlier one's.
std::string backup_directory(const std::string& dir, const Clock& clock) {
  CalendarTime now = clock.local_now();
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%02d%02d%02d-%02d%02d%02d", now.year % 100, now.month, now.day,
                now.hour, now.minute, now.second);
  // BACKUP gives BACKUP/270103-120000 at noon on 3 January 2027; a DIR that already ends in a
  // separator gets no second one.
  if (dir.empty() || dir.back() == '/' || dir.back() == '\\') return dir + stamp;
  return dir + "/" + stamp;
}

void check_purge(const Args& args) {
  // Equal means both options or neither; just one of them passes.
  if (args.value("--before").has_value() == args.value("--older-than").has_value())
    throw usage_failure("purge needs --before YYMMDD or --older-than DAYS");
}

int run(Context& c, const Args& args) {
  RunOptions options = take_run_options(args);
  options.own_command = true;
  std::optional<std::string> first_kept = args.value("--before");
  std::optional<std::string> days = args.value("--older-than");
  bool dry_run = args.flag("--dry-run");
  bool boards = args.flag("--include-boards");
  std::optional<std::string> backup = args.value("--backup");
  // From here on both options are one six-digit day: 9 days before 3 January 2027 is 261225.
  // std::stoi throws on a word that is no number, so it relies on check_days in the option table.
  if (days) first_kept = local_date(c.p.clock, -std::stoi(*days));
  const double before = date_order(*first_kept);
  c.load_parameters(kRunFailed);
  c.require_wp_directory(!dry_run);

  std::map<std::string, std::size_t> removed_from;  // by the WP file's name
  // Stays empty until the first file that loses an entry, so a purge with nothing to remove makes
  // no backup directory, and all files of one run share one.
  std::string backup_dir;
  auto job = [&](Program& p) {
    begin_file_work(p);
    for (const std::string& name : wp_directory_files(p, true)) {
      p.console.poll_key();  // a stop signal ends the purge between two files
      std::optional<WpFile> file;
      // Empty in a dry run, which reads the file directly; file-> may be used only where dry_run
      // is false.
      if (!dry_run) file.emplace(p.wp_files, name);
      const std::string old = dry_run ? read_file(p, name) : file->text();
      Purge purge = purge_text(old, before, boards);
      // A file that loses nothing is not copied, rewritten, listed or counted.
      if (purge.removed.empty()) continue;
      if (!dry_run) {
        if (backup) {
          if (backup_dir.empty()) {
            backup_dir = backup_directory(*backup, c.p.clock);
            // One that is there already is an earlier run's, not this one's.
            if (p.fs.directory_error(backup_dir + "/", false) == 0)
              throw Failure{error::kFileExists, backup_dir, Call::kOpen};
            // The stamp counts whole seconds, so two purges that get here within the same second
            // have the same name; the later one ends at the check above.
            p.fs.make_directory(backup_dir);
            c.transcript.line("backup in " + backup_dir);
          }
          // The copy comes before the change: if it throws, the replace below is not reached and
          // this WP file keeps its entries.
          replace_file(p.fs, backup_name(p, backup_dir, name), old);
        }
        // This moves the kept text away; only purge.removed may be read after it.
        file->replace(std::move(purge.kept));
      }
      if (c.transcript.read()) {  // each line removed, for whoever reads them
        for (const PurgedLine& line : purge.removed)
          c.transcript.line(name + ":" + std::to_string(line.number) + ": " +
                            std::string(trim_blanks(line.text)));
      }
      c.transcript.line(name + ": " + count_of(purge.removed.size()) + (dry_run ? " to remove" : " removed"));
      removed_from[name] = purge.removed.size();
    }
  };
  std::string label = "purge before " + *first_kept + (dry_run ? " (dry run)" : "");
  return run_job(c, options, label, job, [&](const std::string&) {
    // What the disk holds: a WP file the job's end could not write keeps
    // its entries.
    for (const HeldFiles::Unwritten& u : c.p.job_end.unwritten) removed_from.erase(u.name);
    // Summed after the erasing: if 0B.WP loses 1 entry, 0D.WP loses 2 and 0B.WP cannot be written,
    // the summary says 2 entries from 1 WP file.
    std::size_t removed = 0;
    for (const auto& [name, count] : removed_from) removed += count;
    std::size_t files = removed_from.size();
    return count_of(removed) + (dry_run ? " to remove from " : " removed from ") + std::to_string(files) +
           (files == 1 ? " WP file" : " WP files");
  });
}

}  // namespace

// The option table checks each value by itself; check_purge adds the rule that ties two options
// together.
extern const Command purge_command{
    .name = "purge",
    .summary = "remove the entries dated before a day",
    .options = with_run_options({
        {"--before", "YYMMDD", "the first day kept", "--before YYMMDD | --older-than DAYS", check_date},
        {"--older-than", "DAYS", "the first day kept is DAYS days before today", "", check_days},
        {"--include-boards", nullptr, "remove the boards' own entries by their date too"},
        {"--dry-run", nullptr, "list what would go and change nothing"},
        {"--backup", "DIR",
         "first copy every WP file that changes into a new directory DIR/YYMMDD-HHMMSS (DIR must exist), "
         "all or nothing"},
    }),
    .help =
        "Removes from every WP file each entry dated before YYMMDD, read as the\n"
        "merge reads an entry line (00 to 80 are 2000 to 2080; an entry without a\n"
        "six-digit date is the oldest), and lists each as FILE:LINE: and the entry\n"
        "line, then the count for the file. A board's own entry (its callsign is\n"
        "its home board, as the lookup file's import gives them) stays. Every other\n"
        "line stays as it was. Each WP file is changed all or nothing, under the\n"
        "lock of the WP directory, as a run. The summary counts what reached the\n"
        "disk: a WP file the purge's end could not write keeps its entries and is\n"
        "named on standard error (status 1).\n",
    .run = run,
    .check = check_purge};

}  // namespace plovan::wp
