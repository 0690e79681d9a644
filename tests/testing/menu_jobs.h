#pragma once
// The menu's O, W and R as its dispatch runs them, for the tests of their
// screens: the prompts, then the doing part with their answers (without the
// WP job around it, as the job tests call the doing parts).

#include "importers/jobs.h"

namespace plovan::testing {

inline void other_file_as_asked(Program& p) {
  if (std::optional<OtherFile> file = ask_other_file(p)) import_other_file(p, *file);
}

inline void merge_as_asked(Program& p) {
  if (std::optional<std::string> path = ask_merge_path(p)) merge_wp_files(p, *path);
}

inline void recheck_as_asked(Program& p) {
  if (std::optional<std::string> path = ask_reject_path(p)) recheck_rejects(p, *path);
}

}  // namespace plovan::testing
