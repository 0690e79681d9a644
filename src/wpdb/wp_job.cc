#include "wpdb/wp_job.h"

#include <memory>

#include "platform/stop_signal.h"
#include "shell/program.h"
#include "wpdb/wp_file.h"

namespace plovan {

namespace {

// Writes the job's WP files; raises the first failure, if any.
void end_job(Program& p) {
  std::vector<HeldFiles::Unwritten> unwritten = p.wp_files.end_job();
  if (unwritten.empty()) return;
  p.unwritten.wp_file = unwritten.front().name;
  p.unwritten.number = unwritten.front().number;
  for (const HeldFiles::Unwritten& u : unwritten) p.unwritten.entries += u.entries;
  // The error screen shows the WP file that stays old, not a capacity
  // message.
  p.RUN_MODE = 0;
  throw Failure{unwritten.front().number};
}

}  // namespace

bool run_wp_job(Program& p, const std::function<void(Program&)>& job, bool wait) {
  p.unwritten = {};
  // A cron run of plovan-wp and a job at the console wait for each other
  // instead of mixing their writes.
  std::unique_ptr<DirectoryLock> lock = p.fs.lock_directory_of(p.ZQWPAG_DIR, wait);
  if (!lock) return false;
  remove_leftover_temporaries(p);
  p.wp_files.start_job();
  try {
    job(p);
  } catch (const StopRequested&) {
    // The program ends either way; p.unwritten tells what stayed.
    try {
      end_job(p);
    } catch (const Failure&) {
    }
    throw;
  } catch (...) {
    // What ended the job is raised again, unless a WP file stays unwritten:
    // that failure is the one to show.
    end_job(p);
    throw;
  }
  end_job(p);
  return true;
}

}  // namespace plovan
