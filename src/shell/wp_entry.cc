#include "shell/wp_entry.h"

namespace plovan {

std::string_view field_value(std::string_view field) {
  return field.size() < 3 ? std::string_view() : field.substr(2, field.size() - 3);
}

void WpEntry::clear() {
  C.clear();
  Q.clear();
  O.clear();
  E.clear();
  N.clear();
  Z.clear();
  L.clear();
}

std::string WpEntry::entry_line() const {
  std::string line;
  line.reserve(C.size() + Q.size() + O.size() + E.size() + N.size() + Z.size() + L.size() + 2);
  append_line_to(line);
  return line;
}

void WpEntry::append_line_to(std::string& out) const {
  out += C;
  out += Q;
  out += O;
  out += E;
  out += N;
  out += Z;
  out += L;
  out += "\r\n";
}

std::string WpEntry::search_key() const {
  std::string key = C;
  while (!key.empty() && key.back() == ' ') key.pop_back();
  key += ' ';
  return key;
}

}  // namespace plovan
