#pragma once
// The import-updates command's share of the update types: --types.

#include <string>

namespace plovan::wp {

class Args;

/// The update types --types asks for, upper-cased (kDefaultUpdateTypes
/// when it is absent); a letter other than U, G and I is a UsageError.
std::string take_update_types(Args& args);

}  // namespace plovan::wp
