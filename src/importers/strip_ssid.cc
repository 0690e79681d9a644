#include "importers/strip_ssid.h"

namespace plovan {

std::string strip_ssid(const std::string& c_field) {
  if (c_field.find('-') == std::string::npos) return c_field;
  std::string call = c_field;
  // Digits, "-", "/" and the blank all lie at or below "@"; the tag's "~"
  // always stops the cut.
  while (!call.empty() && static_cast<unsigned char>(call.back()) <= '@') call.pop_back();
  call += ' ';
  return call;
}

}  // namespace plovan
