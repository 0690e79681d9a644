#include "importers/strip_ssid.h"

namespace plovan {

namespace {

// |text| without its trailing characters of code 64 or less when it holds
// a "-" (|holds_dash|, as its caller found): digits, "-", "/" and the blank
// all lie at or below "@", so a suffix such as -1 goes while a suffix of
// letters stays.
std::string_view cut_ssid(std::string_view text, bool holds_dash) {
  if (!holds_dash) return text;
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= '@') text.remove_suffix(1);
  return text;
}

std::string_view cut_ssid(std::string_view text) {
  return cut_ssid(text, text.find('-') != std::string_view::npos);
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
  // One look at a callsign's few bytes for its "." and a "-" before it.
  std::size_t dot = 0;
  bool dash = false;
  for (; dot < call.size() && call[dot] != '.'; ++dot) dash = dash || call[dot] == '-';
  return {cut_ssid(call.substr(0, dot), dash), call.substr(dot)};
}

}  // namespace plovan
