#include "wpdb/wp_job.h"

#include <chrono>
#include <memory>
#include <thread>

#include "platform/stop_signal.h"
#include "shell/program.h"
#include "wpdb/wp_file.h"

namespace plovan {

namespace {

// The lock of the WP directory, or nothing when another run holds it and
// the job is not to wait (longer).
std::unique_ptr<DirectoryLock> wait_for_lock(Program& p) {
  const Program::WpJob& job = p.wp_job;
  if (!job.wait_seconds && !job.meanwhile) return p.fs.lock_directory_of(p.ZQWPAG_DIR, true);
  // Otherwise the lock is tried again now and then; a stop signal ends the
  // wait.
  using Clock = std::chrono::steady_clock;
  std::unique_ptr<DirectoryLock> lock;
  constexpr auto kPause = std::chrono::milliseconds(50);
  const auto until = job.wait_seconds ? Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                           std::chrono::duration<double>(*job.wait_seconds))
                                      : Clock::time_point::max();
  while (!lock && Clock::now() < until) {
    const auto next = Clock::now() + kPause;
    if (job.meanwhile) job.meanwhile();
    std::this_thread::sleep_until(next);  // no sooner, whatever |meanwhile| did
    check_stop_signal();
    lock = p.fs.lock_directory_of(p.ZQWPAG_DIR, false);
  }
  return lock;
}

std::unique_ptr<DirectoryLock> take_lock(Program& p) {
  const Program::WpJob& job = p.wp_job;
  std::unique_ptr<DirectoryLock> lock = p.fs.lock_directory_of(p.ZQWPAG_DIR, false);
  if (lock || !job.wait) return lock;
  if (job.waiting) job.waiting();
  lock = wait_for_lock(p);
  if (job.waited) job.waited();
  return lock;
}

}  // namespace

void begin_file_work(Program& p, bool remove_leftovers) {
  if (!p.wp_job.running || p.wp_job.lock) return;
  // A cron run of plovan-wp and a job at the console wait for each other
  // instead of mixing their writes.
  std::unique_ptr<DirectoryLock> lock = take_lock(p);
  if (!lock) throw Failure{error::kLockedByAnother, p.ZQWPAG_DIR, Call::kLock};
  p.wp_job.lock = std::move(lock);
  if (remove_leftovers) remove_leftover_temporaries(p);
  p.wp_files.start_job();
}

namespace {

// Every WP file the job changed written; the lock released unless |keep_lock|.
void write_held_files(Program& p, bool keep_lock) {
  if (!p.wp_job.lock) return;
  p.job_end = p.wp_files.end_job();
  if (keep_lock && p.job_end.all_durable()) {
    p.wp_files.start_job();
    return;
  }
  // A WP file that stays old ends the job, and the lock with it.
  p.wp_job.lock.reset();
  if (p.job_end.all_durable()) return;
  // The error screen shows the first WP file that stays old (or the
  // directory not made durable), not a capacity message.
  p.RUN_MODE = 0;
  if (!p.job_end.unwritten.empty()) throw p.job_end.unwritten.front().failure;
  throw p.job_end.unsynced.front();
}

}  // namespace

void end_file_work(Program& p) { write_held_files(p, false); }

void write_file_work(Program& p) { write_held_files(p, true); }

bool run_wp_job(Program& p, const std::function<void(Program&)>& job, const LockWait& lock) {
  p.job_end = {};
  p.failed_entries.clear();
  p.wp_job.running = true;
  p.wp_job.wait = lock.wait;
  p.wp_job.wait_seconds = lock.seconds;
  p.wp_job.waiting = lock.waiting;
  p.wp_job.waited = lock.waited;
  p.wp_job.meanwhile = lock.meanwhile;
  struct Ended {
    Program& p;
    ~Ended() {
      p.wp_job.running = false;
      p.wp_job.waiting = nullptr;
      p.wp_job.waited = nullptr;
      p.wp_job.meanwhile = nullptr;
    }
  } ended{p};
  try {
    job(p);
  } catch (const Failure& f) {
    // The job ends before its file work when another run holds the lock.
    if (f.number == error::kLockedByAnother && !p.wp_job.lock) return false;
    end_file_work(p);
    throw;
  } catch (const StopRequested&) {
    // The program ends either way; p.job_end tells what stayed.
    try {
      end_file_work(p);
    } catch (const Failure&) {
    }
    throw;
  } catch (...) {
    // What ended the job is raised again, unless a WP file stays unwritten:
    // that failure is the one to show.
    end_file_work(p);
    throw;
  }
  end_file_work(p);
  return true;
}

}  // namespace plovan
