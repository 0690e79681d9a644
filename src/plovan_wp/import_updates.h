#pragma once
// The import-updates command's share of the update types: --types.

#include <string>

#include "plovan_wp/command.h"

namespace plovan::wp {

/// The option --types LETTERS of import-updates and serve, with |help|;
/// a letter other than U, G and I is a usage failure.
Option types_option(const char* help);

/// The update types --types asks for, upper-cased (kDefaultUpdateTypes
/// when it is absent).
std::string take_update_types(const Args& args);

}  // namespace plovan::wp
