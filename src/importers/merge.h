#pragma once
// The white-pages merge (menu key W): WP files made elsewhere, read from one
// directory or disk under their standard names, filed into this database by
// date.

#include <optional>
#include <string>

#include "shell/wp_entry.h"

namespace plovan {

struct Program;

/// W's doing (its asking is ask_merge_path): tries the 260 WP file names
/// 0A.WP ... 9A.WP, 0B.WP ... 9Z.WP under |path| (INPUT_PATH from now on),
/// filing every acceptable "C~" line in RUN_MODE 2; ends with the tone and
/// a last pause.
void merge_wp_files(Program& p, const std::string& path);

/// One entry line of a merge source, in the RUN_MODE the caller set:
/// judged by validate_entry (which extends |line|); a rejected line gets
/// "Bad format" and its first 20 characters, an acceptable one is filed by
/// file_entry with FROM_MERGE set. True when it reached
/// the filing step.
bool merge_line(Program& p, std::string& line);

/// merge_line for an entry given by its C~ field |c_field| and its fields'
/// values |values| (no line to split): judged by validate_values, filed or
/// rejected as merge_line does, into WP file |wp_name| (what wp_file_name
/// gives for |c_field|). p.entry is formed as the filing step needs it.
bool merge_entry(Program& p, const std::string& c_field, const EntryValues& values,
                 const std::optional<std::string>& wp_name);

/// The merge's pause prompt. Returns to let the scan go on; ends the merge
/// (clearing MERGE_DONE) by throwing BackToMenu on Q, or on any key once
/// MERGE_DONE is set.
void merge_pause(Program& p);

}  // namespace plovan
