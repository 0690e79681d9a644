#include "importers/strip_ssid.h"

namespace plovan {

namespace {

// |text| without its trailing characters of code 64 or less when it holds
// a "-": digits, "-", "/" and the blank all lie at or below "@", so a
// suffix such as -1 goes while a suffix of letters stays.
std::string_view cut_ssid(std::string_view text) {
  if (text.find('-') == std::string_view::npos) return text;
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= '@') text.remove_suffix(1);
  return text;
}

}  // namespace

std::string strip_ssid(const std::string& c_field) {
  if (c_field.find('-') == std::string::npos) return c_field;
  // The tag's "~" always stops the cut.
  std::string call(cut_ssid(c_field));
  call += ' ';
  return call;
}

std::string without_ssid(std::string_view call) {
  auto [first, rest] = without_ssid_pieces(call);
  std::string out(first);
  out += rest;
  return out;
}

std::pair<std::string_view, std::string_view> without_ssid_pieces(std::string_view call) {
  std::size_t dot = call.find('.');
  std::string_view rest = dot == std::string_view::npos ? std::string_view() : call.substr(dot);
  return {cut_ssid(call.substr(0, dot)), rest};
}

}  // namespace plovan
