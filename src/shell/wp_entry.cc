/*
 * Builds an entry's stored fields from plain values, joins them into a line for a WP file, and
 * gets values and the search key back out of the stored form.
 */
#include "shell/wp_entry.h"

namespace plovan {

std::string_view field_value(std::string_view field) {
  // The 3 is two tag bytes and the trailing blank: "C~W1ABC " has 8 bytes and gives 5.
  return field.size() < 3 ? std::string_view() : field.substr(2, field.size() - 3);
}

void WpEntry::assign(const EntryValues& v) {
  store_value(C, "C~", v.C);
  store_value(Q, "Q~", v.Q);
  store_value(O, "O~", v.O);
  store_value(E, "E~", v.E);
  store_value(N, "N~", v.N);
  store_value(Z, "Z~", v.Z);
  store_value(L, "L~", v.L);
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

std::string_view WpEntry::search_key(std::string& room) const {
  std::string_view call = C;
  while (!call.empty() && call.back() == ' ') call.remove_suffix(1);
  // The view points into C or |room|, so it holds only while that string is unchanged.
  if (C.size() == call.size() + 1) return C;  // as stored: one blank after the callsign
  room.assign(call);
  room += ' ';
  return room;
}

}  // namespace plovan
