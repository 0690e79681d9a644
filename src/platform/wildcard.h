#pragma once
// The one wildcard match of callsigns and texts: find's patterns and the
// query lines serve answers.

#include <string_view>

namespace plovan {

/// True when |text| matches |pattern| whole: "*" stands for any run of
/// characters (none too), "?" for exactly one, and a to z match A to Z;
/// every other byte matches itself.
bool wildcard_match(std::string_view pattern, std::string_view text);

/// True when |pattern| holds a "*" or a "?", so that it may match more than
/// the one text it spells.
bool has_wildcard(std::string_view pattern);

/// The bytes of |pattern| before its first "*" or "?": every text it
/// matches begins with them (a to z matching A to Z), so a text that does
/// not need not be matched against it.
std::string_view literal_start(std::string_view pattern);

}  // namespace plovan
