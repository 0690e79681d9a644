#pragma once
// The import-updates command's share of the update types: --types.

#include <cstdint>
#include <string>

#include "exchange/update_filing.h"
#include "plovan_wp/command.h"

namespace plovan::wp {

/// The option --types LETTERS of import-updates and serve, with |help|;
/// a letter other than U, G and I is a usage failure.
Option types_option(const char* help);

/// The update types --types asks for, upper-cased (kDefaultUpdateTypes
/// when it is absent).
std::string take_update_types(const Args& args);

/// The option --most-new N of import-updates and serve: the most new entries
/// one message, and one sender in the run, may bring (a count from 1).
Option most_new_option();

/// The limit --most-new gives, kMostNewEntries when it is absent.
std::int64_t take_most_new(const Args& args);

/// A run's end after |counts|: each WP file found full named once on
/// standard error with the entries not filed into it; the status 2 then
/// (a WP file over its capacity) unless it ended worse. |status| otherwise.
int after_full_files(Context& c, const UpdateCounts& counts, int status);

/// ", N new entries over the limit" when the limit passed any over.
std::string over_limit_counted(const UpdateCounts& counts);

}  // namespace plovan::wp
