#pragma once
// Text from the WP files inside HTML and SVG: every character that could
// end a text or an attribute is written as its character reference; inside
// the page's data, as a JSON escape.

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

/// Appends |text| to |out| as a JSON string that may stand inside an HTML
/// element: besides " and \ and the control characters, < > & are written
/// as \u escapes, so that no "</script>" or "<!--" in it can end or bend
/// the element it is in.
inline void append_json_in_html(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20 || b == 0x7F || c == '<' || c == '>' || c == '&') {
      out += "\\u00";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace plovan::wp
