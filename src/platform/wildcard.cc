/*
 * Matches with one fallback point instead of recursion, and cuts out the fixed start of a pattern.
 */
#include "platform/wildcard.h"

#include "platform/text.h"

namespace plovan {

bool wildcard_match(std::string_view pattern, std::string_view text) {
  // The classic two-pointer match: the last "*" seen may swallow more.
  std::size_t p = 0;
  std::size_t t = 0;
  std::size_t star = std::string_view::npos;
  std::size_t resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || upper_key(pattern[p]) == upper_key(text[t]))) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (star != std::string_view::npos) {
      // The last star takes one more byte and the rest is retried: "*UA" on "W5UA" moves resume
      // from 0 to 2, where "UA" fits.
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool has_wildcard(std::string_view pattern) { return pattern.find_first_of("*?") != std::string_view::npos; }

std::string_view literal_start(std::string_view pattern) {
  // With no wildcard, npos makes substr return the whole pattern; the view lives only as long as
  // the caller's bytes.
  return pattern.substr(0, pattern.find_first_of("*?"));
}

}  // namespace plovan
