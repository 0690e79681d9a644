// Placeholders until the merge and the reject re-check land.
#include "importers/jobs.h"

namespace plovan {

void merge_wp_files(Program&) {}
void recheck_rejects(Program&) {}

}  // namespace plovan
