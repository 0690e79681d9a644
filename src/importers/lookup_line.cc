#include "importers/lookup_line.h"

#include "importers/import_source.h"
#include "importers/strip_ssid.h"
#include "shell/program.h"
#include "wpdb/filing.h"

namespace plovan {

namespace {

constexpr std::size_t kCallColumns = 8;

}  // namespace

bool take_lookup_line(std::string_view line, WpEntry& e) {
  if (line.size() < kCallColumns) return false;
  std::string_view call = trim_blanks(line.substr(0, kCallColumns));
  std::string_view route = trim_blanks(line.substr(kCallColumns));
  // The fields are formed in place: their storage is kept from entry to entry.
  e.C.assign("C~").append(call) += ' ';
  // A callsign longer than 8 runs on into the route, so the Q~ field still
  // reads callsign plus address.
  e.Q.assign("Q~").append(call).append(route) += ' ';
  e.O = kNoDate;
  e.E.clear();
  e.N.clear();
  e.Z.clear();
  e.L.clear();
  // The Q~ field keeps any SSID: it is the board's own name in the route.
  e.C = strip_ssid(e.C);
  return true;
}

void read_lookup_line(Program& p, ImportSource& source) {
  source.lines->read_line(p.SOURCE_LINE);
  if (p.SOURCE_LINE.empty()) {
    finish_entry(p);
    return;
  }
  ++p.tally.taken;
  p.arm(Response::SKIP_ENTRY);
  if (!take_lookup_line(p.SOURCE_LINE, p.entry)) {
    finish_entry(p);
    return;
  }
  p.arm(Response::ERROR_SCREEN);
  file_entry(p);
}

}  // namespace plovan
