#pragma once
// What each error number means, as the messages without a DOS screen say it.

#include <string>

namespace plovan {

/// The text for error number |number| ("file not found"; "error" for a
/// number without one).
std::string error_text(int number);

}  // namespace plovan
