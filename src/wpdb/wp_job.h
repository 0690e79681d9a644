#pragma once
// How every job that writes the WP directory runs, from the menu or from
// plovan-wp: one at a time, without the temporaries a killed run left, and
// with all it wrote durable before it ends.

#include <functional>

namespace plovan {

struct Program;

/// Takes the lock of the WP directory (waiting for it when |wait|), removes
/// the temporaries a killed run left there, runs |job| and makes all it
/// wrote durable before returning or raising what ended it. Returns false,
/// without running |job|, when |wait| is off and another program holds the
/// lock.
bool run_wp_job(Program& p, const std::function<void(Program&)>& job, bool wait = true);

}  // namespace plovan
