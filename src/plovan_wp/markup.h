#pragma once
// Text from the WP files inside HTML and SVG: every character that could
// end a text or an attribute is written as its character reference.

#include <string>
#include <string_view>

namespace plovan::wp {

/// Appends |text| to |out| with & < > " ' written as references, so that it
/// reads as that text in an element or a quoted attribute.
inline void append_escaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
}

/// |text| as append_escaped writes it.
inline std::string escaped(std::string_view text) {
  std::string out;
  append_escaped(out, text);
  return out;
}

}  // namespace plovan::wp
