#include "plovan_wp/run_job.h"

#include <cstdlib>
#include <fstream>
#include <new>
#include <vector>

#include "platform/stop_signal.h"
#include "shell/error_screen.h"
#include "wpdb/wp_job.h"

namespace plovan::wp {

namespace {

// The seconds of --wait; nothing when |text| is not a count of them.
std::optional<double> seconds_of(const std::string& text) {
  char* end = nullptr;
  double n = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !(n >= 0) || n > 1e9) return std::nullopt;
  return n;
}

void check_seconds(std::string_view name, const std::string& value) {
  if (!seconds_of(value)) throw usage_failure(concat({name, " takes a count of seconds, not ", value}));
}

}  // namespace

std::vector<Option> with_run_options(std::vector<Option> own) {
  own.insert(
      own.end(),
      {
          {"--quiet", nullptr, "write only the summary line on standard output"},
          {"--log", "FILE", "append every line, with its time, and the summary to FILE"},
          {"--no-wait", nullptr, "end at once with status 3 when another run holds the WP directory",
           "[--no-wait | --wait SECONDS]"},
          {"--wait", "SECONDS", "wait at most SECONDS for another run to free it, then end with status 3", "",
           check_seconds},
      });
  return own;
}

RunOptions take_run_options(const Args& args) {
  RunOptions o;
  o.quiet = args.flag("--quiet");
  o.log = args.value("--log");
  o.wait = !args.flag("--no-wait");
  if (std::optional<std::string> seconds = args.value("--wait")) o.wait_seconds = seconds_of(*seconds);
  return o;
}

void log_before_run(const Program& p, const RunOptions& options, const std::string& message) {
  if (!options.log) return;
  std::ofstream log(*options.log, std::ios::app | std::ios::binary);
  if (log) log << iso_time_now(p.clock) << " plovan-wp: " << message << '\n';
}

namespace {

std::string wp_directory_named(const Program& p) {
  return p.ZQWPAG_DIR.empty() ? "the current directory" : p.ZQWPAG_DIR;
}

// The lines of standard error that tell what the end of the job could not
// write or make durable: each WP file, then each directory.
std::vector<std::string> job_end_messages(const Program& p) {
  std::vector<std::string> lines;
  for (const HeldFiles::Unwritten& u : p.job_end.unwritten) {
    std::string line = failure_text(u.failure) + ": " + u.name + " stays as it was";
    // A command that files no entries (purge) loses none.
    if (u.entries > 0)
      line += ", " + std::to_string(u.entries) + " of the run's entries did not reach the disk";
    if (!u.left_temporary.empty()) line += "; its temporary " + u.left_temporary + " could not be removed";
    lines.push_back(line);
  }
  for (const Failure& f : p.job_end.unsynced)
    lines.push_back(failure_text(f) + ": the WP files written there are not yet safe from a power cut");
  return lines;
}

// The error screen's message as one line of standard error, naming the
// file that failed and the call.
std::string failure_message(const Program& p, const Failure& f) {
  if (p.RUN_MODE == 3) return "Wpage capacity exceeded make larger filesize or edit " + p.wp_file;
  if (f.number == error::kBadFileNumber || f.number == error::kFileNotFound)
    return "Cant find " + (f.file.empty() ? p.CURRENT_FILE_NAME : f.file);
  if (f.file.empty()) return numbered_error(f.number) + " in " + p.CURRENT_FILE_NAME;
  return failure_text(f);
}

}  // namespace

int run_job(Context& c, const RunOptions& options, const std::string& label,
            const std::function<void(Program&)>& job, const SummaryCounts& counts) {
  Program& p = c.p;
  std::ofstream log;
  if (options.log) {
    log.open(*options.log, std::ios::app | std::ios::binary);
    if (!log) throw CommandFailure{kRunFailed, "cannot open the log file " + *options.log};
  }
  StopSignals stop_signals;
  c.transcript.start(options.quiet ? nullptr : &c.out, options.log ? &log : nullptr, c.raw);
  p.reports_unread = !c.transcript.read();
  const Program::Tally before = p.tally;
  int status = kRunDone;
  std::string message;
  bool locked = false;
  LockWait lock{options.wait, options.wait_seconds, [&] {
                  c.err << "plovan-wp: waiting for another run to free the WP directory "
                        << c.shown(wp_directory_named(p)) << '\n';
                  c.err.flush();
                }};
  // The failure that ended the job itself, as it was told before the job's
  // end wrote its files: a WP file that end cannot write is the failure the
  // error screen shows, and this one would go untold.
  std::string job_failure;
  bool over_capacity = false;
  auto watched = [&](Program& jp) {
    try {
      job(jp);
    } catch (const Failure& f) {
      // Not a write of the job's files before its end (serve's): that one
      // is told file by file.
      if (jp.job_end.all_durable()) {
        // RUN_MODE 3 is set only with the capacity failure that ends the run.
        over_capacity = jp.RUN_MODE == 3;
        job_failure = failure_message(jp, f);
      }
      throw;
    }
  };
  // The failure that ends the job, shown as the menu shows it (muted for a
  // command of plovan-wp's own) and told on standard error.
  auto failed_with = [&](const Failure& f) {
    if (options.own_command) {
      c.console.flush();
      c.console.mute(true);
    }
    show_error_screen(p, f);
    status = over_capacity || p.RUN_MODE == 3 ? kRunOverCapacity : kRunFailed;
    // What the job's end could not write is told file by file below.
    message = p.job_end.all_durable() ? failure_message(p, f) : job_failure;
  };
  try {
    // The error screen is shown outside the handler: a stop signal noticed
    // in its wait ends the run as a stop.
    std::optional<Failure> failure;
    try {
      locked = !run_wp_job(p, watched, lock);
    } catch (const Failure& f) {
      failure = f;
    } catch (const std::bad_alloc&) {
      failure = Failure{error::kOutOfMemory};
    }
    if (failure) failed_with(*failure);
  } catch (const BackToMenu&) {
    // The end of a merge: its last prompt leads back to the menu.
  } catch (const StopRequested& stop) {
    message = "stopped by signal " + std::to_string(stop.signal_number);
    status = 128 + stop.signal_number;
  }
  p.reports_unread = false;
  if (locked) {
    c.transcript.stop();
    throw CommandFailure{kRunLocked, "another run holds the WP directory " + wp_directory_named(p)};
  }
  if (options.own_command) c.console.mute(false);
  c.console.flush();
  for (const Program::FailedEntry& f : p.failed_entries)
    c.err << "plovan-wp: " << c.shown(f.callsign) << "not written: " << c.shown(failure_text(f.failure))
          << '\n';
  for (const std::string& line : job_end_messages(p)) c.err << "plovan-wp: " << c.shown(line) << '\n';
  if (!message.empty()) c.err << "plovan-wp: " << c.shown(message) << '\n';
  const std::int64_t added = p.tally.added - before.added;
  const std::int64_t replaced = p.tally.replaced - before.replaced;
  // Failed: the entries whose WP file could not be read or written while
  // filing, and those filed that the end of the job could not write (counted
  // among the added and replaced, too).
  const std::int64_t failed_filing = p.tally.failed - before.failed;
  std::int64_t failed = failed_filing;
  for (const HeldFiles::Unwritten& u : p.job_end.unwritten) failed += u.entries;
  const std::int64_t unchanged = p.tally.unchanged - before.unchanged;
  const std::int64_t rejected = p.tally.taken - before.taken - added - replaced - unchanged - failed_filing;
  if ((failed > 0 || !p.job_end.all_durable()) && status == kRunDone) status = kRunFailed;
  std::string filed = std::to_string(added) + " added, " + std::to_string(replaced) + " replaced, " +
                      std::to_string(unchanged) + " unchanged, " + std::to_string(rejected) + " rejected";
  if (failed > 0) filed += ", " + std::to_string(failed) + " failed";
  c.transcript.summary(c.out, "plovan-wp: " + c.shown(label) + ": " + (counts ? counts(filed) : filed));
  c.transcript.stop();
  return status;
}

}  // namespace plovan::wp
