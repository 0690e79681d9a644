#pragma once
// How every job that writes the WP directory runs, from the menu or from
// plovan-wp: one at a time, without the temporaries a killed run left, its
// WP files held in memory and each changed one written once at its end.

#include <functional>

namespace plovan {

struct Program;

/// Takes the lock of the WP directory (waiting for it when |wait|), removes
/// the temporaries a killed run left there, runs |job| with the WP files
/// held (p.wp_files) and, however it ends (its end, a failure, Q at a
/// pause, a stop signal), writes every WP file it changed before returning
/// or raising what ended it. When a WP file cannot be written, it stays as
/// it was, the others are written, p.unwritten tells which and how much,
/// and a Failure with its
/// number is raised instead (RUN_MODE back to 0). Returns false, without
/// running |job|, when |wait| is off and another program holds the lock.
bool run_wp_job(Program& p, const std::function<void(Program&)>& job, bool wait = true);

}  // namespace plovan
