#pragma once
// One line of a station's NIGHTLY.WP: a plovan-wp command line, split into
// its words as a shell splits a simple command line, and never handed to
// one.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plovan::wp {

/// A line that cannot be split without guessing what a shell would make of
/// it; |message| says why.
struct NightlyLineError {
  std::string message;
};

/// The words of |line|: separated by blanks and tabs, '...' taken as it
/// stands, "..." with \" \\ \$ and \` as one character, \ before any other
/// character outside quotes taking that character, and a # that begins a
/// word starting a comment. Nothing for a blank line or a comment. What a
/// shell would expand or treat as an operator ($ ` | & ; < > ( ) * ? [ and
/// a ~ that begins a word) unquoted, an unclosed quote and a final \ are a
/// NightlyLineError.
std::optional<std::vector<std::string>> nightly_words(std::string_view line);

}  // namespace plovan::wp
