#pragma once
// How every job that writes the WP directory runs, from the menu or from
// plovan-wp: its file work one job at a time, under the WP directory's lock
// (its opening prompts come before), without the temporaries a killed run
// left, its WP files held in memory and each changed one written once.

#include <functional>
#include <optional>

namespace plovan {

struct Program;

/// How a job waits for the WP directory's lock.
struct LockWait {
  bool wait = true;                    // off: give up at once
  std::optional<double> seconds;       // the longest wait; none: as long as it takes
  std::function<void()> waiting = {};  // told once, before a wait
  std::function<void()> waited = {};   // told once after that wait, the lock had or not
  /// Called between two tries of the wait, for about a twentieth of a
  /// second (a console looks at its keys, so that Ctrl-C ends the wait);
  /// none: the wait sleeps, or without |seconds| blocks in the lock.
  std::function<void()> meanwhile = {};
};

/// Runs |job|, whose file work (begin_file_work to end_file_work; the
/// filing step begins it at the latest) runs under the lock of the WP
/// directory. However the job ends (its end, a failure, Q at a pause, a
/// stop signal) the file work is ended before returning or raising what
/// ended the job; a WP file that cannot be written then raises its Failure
/// instead (but a stop signal stays the one raised). Returns false when the
/// lock could not be had as |lock| allows: the job ends there, nothing
/// written.
bool run_wp_job(Program& p, const std::function<void(Program&)>& job, const LockWait& lock = {});

/// The file work of the job in progress begins, before it reads a WP file:
/// takes the WP directory's lock (a stop signal during the wait raises
/// StopRequested), removes the temporaries a killed run left there
/// (the Failure of its removal when one stays) unless |remove_leftovers|
/// is off (check --fix removes them itself, each reported), and holds the
/// job's WP files from now on. Does nothing outside run_wp_job or when
/// begun already.
void begin_file_work(Program& p, bool remove_leftovers = true);

/// Every WP file the job changed is written now, as end_file_work writes
/// them (and fails), but the lock stays and the job goes on: what it
/// writes next (its replies, its own state) comes after the WP files it
/// tells of are on the disk.
void write_file_work(Program& p);

/// The file work ends: every WP file the job changed is written, the lock
/// released. When a WP file cannot be written, it stays as it was, the
/// others are written, p.job_end tells which and how much, and the first
/// one's Failure is raised (RUN_MODE back to 0); a directory whose sync
/// fails is told there too, and its Failure raised after all files. Does nothing when the
/// file work has not begun.
void end_file_work(Program& p);

}  // namespace plovan
