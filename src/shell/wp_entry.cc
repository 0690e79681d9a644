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
  line += C;
  line += Q;
  line += O;
  line += E;
  line += N;
  line += Z;
  line += L;
  line += "\r\n";
  return line;
}

std::string WpEntry::search_key() const {
  std::string key = C;
  while (!key.empty() && key.back() == ' ') key.pop_back();
  key += ' ';
  return key;
}

}  // namespace plovan
