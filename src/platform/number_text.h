#pragma once
// A text read as a number, the one way PARMS.ZQ's WP_FILE_SIZE and the dates
// of entry lines are read.

#include <string_view>

namespace plovan {

/// The decimal number written at the start of |text| after its leading
/// blanks: an optional sign, digits, an optional point and fraction, an
/// optional exponent (E or D, with its own sign and digits). Reading stops at
/// the first character that cannot continue the number; 0 when |text| does
/// not begin with one.
double number_in_text(std::string_view text);

}  // namespace plovan
