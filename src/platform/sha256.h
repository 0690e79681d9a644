#pragma once
// The SHA-256 digest, for the hashes by which a web page's
// Content-Security-Policy lets its own script and style run.

#include <string>
#include <string_view>

namespace plovan {

/// The SHA-256 digest of |bytes| in base64, as a policy's 'sha256-...' names it.
std::string sha256_base64(std::string_view bytes);

}  // namespace plovan
