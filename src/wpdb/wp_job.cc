#include "wpdb/wp_job.h"

#include <memory>

#include "shell/program.h"
#include "wpdb/wp_file.h"

namespace plovan {

namespace {

// All the job wrote durable, then its kept temporary removed: a kill
// between the two leaves the temporary, which tells the next job to make
// the WP files durable.
void end_job(Program& p) {
  p.fs.make_durable();
  p.wp_writer.end_job();
  p.fs.make_durable();  // the temporary's removal
}

}  // namespace

bool run_wp_job(Program& p, const std::function<void(Program&)>& job, bool wait) {
  // A cron run of plovan-wp and a job at the console wait for each other
  // instead of mixing their writes.
  std::unique_ptr<DirectoryLock> lock = p.fs.lock_directory_of(p.ZQWPAG_DIR, wait);
  if (!lock) return false;
  remove_leftover_temporaries(p);
  p.wp_writer.start_job(p.ZQWPAG_DIR);
  try {
    job(p);
  } catch (const BackToMenu&) {
    end_job(p);
    throw;
  } catch (...) {
    try {
      end_job(p);
    } catch (const Failure&) {
      // The failure that ended the job is the one to show.
    } catch (const UnremovedTemporary&) {
      // Removed when the next job starts.
    }
    throw;
  }
  end_job(p);
  return true;
}

}  // namespace plovan
