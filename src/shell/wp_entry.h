#pragma once
// The one white-pages entry being filed: seven tagged fields, each held in
// its stored form (tag, value, exactly one trailing blank) or empty when
// absent, and the entry line built from them.

#include <cstring>
#include <string>
#include <string_view>

namespace plovan {

/// The values of an entry's seven fields, without their tags: views of
/// text that its user keeps; empty for a field absent.
struct EntryValues {
  std::string_view C, Q, O, E, N, Z, L;
};

struct WpEntry {
  std::string C;  // C~ callsign
  std::string Q;  // Q~ home board (the QTH), a hierarchical address when it holds "."
  std::string O;  // O~ date YYMMDD
  std::string E;  // E~ further text of white-pages lines
  std::string N;  // N~ name
  std::string Z;  // Z~ ZIP code
  std::string L;  // L~ location

  /// Empties all seven fields.
  void clear();
  /// The seven fields formed from |v| in their stored form.
  void assign(const EntryValues& v);
  /// The present fields in the order C~ Q~ O~ E~ N~ Z~ L~, then CR LF.
  std::string entry_line() const;
  /// The entry line appended to |out|.
  void append_line_to(std::string& out) const;
  /// "C~", the callsign and one blank: the C~ field with its trailing
  /// blanks reduced to one. The field itself when it is that already, else
  /// formed in |room|.
  std::string_view search_key(std::string& room) const;
};

/// |field| becomes |tag| ("C~" ...), |value|, |more| and one blank, also
/// for an empty value. Formed in the storage it had; inline, so that the
/// tag's copy is a move of its two bytes in the fields of every line taken.
inline void form_field(std::string& field, std::string_view tag, std::string_view value,
                       std::string_view more = {}) {
  field.resize(tag.size() + value.size() + more.size() + 1);
  char* at = field.data();
  std::memcpy(at, tag.data(), tag.size());
  at += tag.size();
  if (!value.empty()) std::memcpy(at, value.data(), value.size());
  at += value.size();
  if (!more.empty()) std::memcpy(at, more.data(), more.size());
  at[more.size()] = ' ';
}

/// |field| becomes the stored field of |tag| ("C~" ...) and |value|: the
/// tag, the value and one blank, or empty for no value. Formed in the
/// storage it had.
inline void store_value(std::string& field, std::string_view tag, std::string_view value) {
  if (value.empty()) return field.clear();
  form_field(field, tag, value);
}

/// The value of stored field |field| (its tag, the value and one trailing
/// blank): the text between the tag and that blank, other blanks kept;
/// empty for an absent field.
std::string_view field_value(std::string_view field);

/// The O~ field of an entry whose source gives no date.
inline constexpr const char* kNoDate = "O~810101 ";

}  // namespace plovan
