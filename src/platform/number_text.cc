#include "platform/number_text.h"

#include <cstdlib>
#include <string>

namespace plovan {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double number_in_text(std::string_view text) {
  // Only what can begin a decimal number is handed to strtod: no hex, no
  // inf or nan, no blanks inside.
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  double whole = 0;
  while (i < text.size() && is_digit(text[i])) whole = whole * 10 + (text[i++] - '0'), ++digits;
  // A whole number of up to 15 digits (a date on file) is exact as it is
  // summed: strtod would give the same double.
  bool plain = i == text.size() ||
               (text[i] != '.' && text[i] != 'E' && text[i] != 'e' && text[i] != 'D' && text[i] != 'd');
  if (plain && digits > 0 && digits <= 15) return text[start] == '-' ? -whole : whole;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && is_digit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    std::size_t exponent_digits = 0;
    while (j < text.size() && is_digit(text[j])) ++j, ++exponent_digits;
    if (exponent_digits > 0) i = j;
  }
  std::string number(text.substr(start, i - start));
  for (char& c : number)
    if (c == 'D' || c == 'd') c = 'E';
  return std::strtod(number.c_str(), nullptr);
}

}  // namespace plovan
