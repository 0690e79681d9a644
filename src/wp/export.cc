#include "wp/export.h"

#include "entry/validate.h"
#include "shell/program.h"
#include "wp/update_line.h"
#include "wpdb/filing.h"

namespace plovan::wp {

namespace {

// The fields of a line on file as they were stored: each value runs to the
// blank before the next tag, so that a name or a ZIP with blanks inside
// (as the user file gives them) is whole. validate_entry, which judges the
// line, cuts such a value at its first blank.
WpEntry stored_fields(std::string_view line) {
  WpEntry e;
  std::string* fields[] = {&e.C, &e.Q, &e.O, &e.E, &e.N, &e.Z, &e.L};
  static constexpr std::string_view kTags[] = {" Q~", " O~", " E~", " N~", " Z~", " L~"};
  std::size_t start = 0;
  std::string* field = fields[0];
  for (std::size_t i = 0; i < std::size(kTags); ++i) {
    std::size_t at = line.find(kTags[i], start);
    if (at == std::string_view::npos) continue;
    field->assign(line.substr(start, at + 1 - start));
    start = at + 1;
    field = fields[i + 1];
  }
  field->assign(line.substr(start));
  if (!field->ends_with(' ')) *field += ' ';
  return e;
}

}  // namespace

void select_entries(Program& p, std::string_view wp_text, const ExportSelection& s,
                    const std::function<void(const WpEntry&)>& take) {
  std::string line;
  while (!wp_text.empty()) {
    std::size_t lf = wp_text.find('\n');
    std::string_view piece = wp_text.substr(0, lf);
    wp_text.remove_prefix(lf == std::string_view::npos ? wp_text.size() : lf + 1);
    if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    if (!piece.starts_with("C~")) continue;
    line.assign(piece);
    validate_entry(p, line);
    bool accepted = p.ENTRY_REJECTED == 0;
    p.entry.clear();
    if (!accepted) continue;
    WpEntry e = stored_fields(piece);
    bool wanted = has_update_date(e) && (!s.since || line_date(piece) >= *s.since) &&
                  (!s.only_ha || e.Q.find('.') != std::string::npos);
    if (wanted) take(e);
  }
}

long long export_update_lines(Program& p, std::string_view wp_text, const ExportSelection& s, char type,
                              std::string_view line_end, std::string& out) {
  long long count = 0;
  select_entries(p, wp_text, s, [&](const WpEntry& e) {
    out += *update_line_of(e, type);
    out += line_end;
    ++count;
  });
  return count;
}

}  // namespace plovan::wp
