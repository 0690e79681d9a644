#pragma once
// Filing one entry into its WP file by date, with its report, and the
// common end of every entry.

#include <optional>
#include <string>

#include "shell/wp_entry.h"

namespace plovan {

struct Program;

/// Files p.entry: adds it, replaces an older line or drops it, as RUN_MODE
/// allows, with the lookup where the run asks for one; reports on the
/// screen; always ends in finish_entry. Unless FROM_REJECT is set (the
/// re-check has written its own), it first writes an empty line and
/// "Checking " with the C~ field. A WP file over capacity sets RUN_MODE 3
/// and raises a Failure under ERROR_SCREEN.
void file_entry(Program& p);

/// file_entry of an entry whose WP file its caller has named already:
/// |name| is what wp_file_name gives for p.entry.C as it stands.
void file_entry(Program& p, const std::optional<std::string>& name);

/// file_entry of the entry of C~ field |c_field| (as stored: "C~", the
/// value |values|.C and one blank) and the other fields' values |values|
/// (what p.entry held is replaced), into WP file |name| (what wp_file_name
/// gives for |c_field|). Only its C~ field is formed in p.entry before its
/// WP file's line is found: an entry on file as new or newer is told from
/// it and its O~ value, and the others are formed only when the entry is
/// written.
void file_entry(Program& p, const std::string& c_field, const EntryValues& values,
                const std::optional<std::string>& name);

/// Ends an entry: arms ERROR_SCREEN, empties the entry, polls the keyboard
/// and offers to pause; Q throws BackToMenu. Clears FROM_MERGE or
/// FROM_REJECT and returns to the driver.
void finish_entry(Program& p);

}  // namespace plovan
