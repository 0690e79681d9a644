#pragma once
// The run of one job without a terminal, shared by every command that files
// entries: the WP directory's lock, the lines of the screen on standard
// output and in the log, the summary line and the exit status.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "plovan_wp/command.h"

namespace plovan::wp {

/// Exit statuses of a run.
inline constexpr int kRunDone = 0;          // the job reached the end of its source
inline constexpr int kRunFailed = 1;        // it ended on the error screen
inline constexpr int kRunOverCapacity = 2;  // a WP file's capacity was exceeded
inline constexpr int kRunLocked = 3;        // another run holds the WP directory (--no-wait, --wait)

struct RunOptions {
  bool quiet = false;                  // --quiet: only the summary on standard output
  std::optional<std::string> log;      // --log FILE: every line appended, time-stamped
  bool wait = true;                    // off with --no-wait
  std::optional<double> wait_seconds;  // --wait SECONDS: the longest wait for the lock
  /// A command of plovan-wp's own (not a menu job): a failure is its one
  /// line on standard error, without the error screen's text on standard
  /// output.
  bool own_command = false;
};

/// |own|, the options of a command that runs a job, followed by the run's
/// own: --quiet, --log FILE, --no-wait and --wait SECONDS.
std::vector<Option> with_run_options(std::vector<Option> own);

/// Appends |message| ("plovan-wp: " before it) to the log of |options|, if
/// it names one and it can be opened, as a run's lines are logged (the time
/// by the clock of |p|): for a failure before the run starts.
void log_before_run(const Program& p, const RunOptions& options, const std::string& message);

/// The run's options as |args| gives them.
RunOptions take_run_options(const Args& args);

/// Gives the counts of the summary line from "N added, M replaced, K not
/// filed", for a command that counts more.
using SummaryCounts = std::function<std::string(const std::string& counts)>;

/// Runs |job| on the station of |c| (its parameters read) as the menu runs
/// its jobs (run_wp_job: under the WP directory's lock, all it wrote durable
/// at its end). What the job writes between two line ends goes out as one
/// line; at the end comes the summary "plovan-wp: |label|: N added, M
/// replaced, K unchanged, J rejected[, F failed]" (those counts as |counts|
/// gives them when it is set), each failed entry named on standard error
/// before it. Returns the exit status above (1 when an entry failed); the
/// error screen's text goes to standard error. A stop signal ends the job between two entries, with the
/// status 128 + the signal's number.
int run_job(Context& c, const RunOptions& options, const std::string& label,
            const std::function<void(Program&)>& job, const SummaryCounts& counts = nullptr);

}  // namespace plovan::wp
