/*
 * Turns the entries of a WP file into update lines in two steps. weigh_for_export does the work
 * that is the same for every neighbour, and append_update_lines then picks and counts the lines
 * for one board. export_update_lines does both at once, while ExportMemo keeps the first step's
 * result for each file. Its origins() has to come before file(), which weighs with the records
 * held at that moment.
 */
#include "exchange/export_lines.h"

#include <optional>

#include "exchange/export_exchange.h"
#include "exchange/update_line.h"
#include "shell/wp_entry.h"

namespace plovan::wp {

// Counts of zero are passed over: one name cut and two long ZIPs give "1 name cut to 12
// characters, 2 left out for a ZIP over 8 characters".
std::string ExportLimits::said() const {
  std::string text;
  auto say = [&](long long n, std::string_view what) {
    if (n == 0) return;
    text += text.empty() ? "" : ", ";
    text += std::to_string(n);
    text += what;
  };
  say(names_cut, names_cut == 1 ? " name cut to 12 characters" : " names cut to 12 characters");
  say(qths_cut, qths_cut == 1 ? " QTH cut to 30 characters" : " QTHs cut to 30 characters");
  say(short_calls, " left out for a callsign under 3 characters");
  say(long_homes, " left out for a home board over 40 characters");
  say(long_zips, " left out for a ZIP over 8 characters");
  say(came_from, " left out as they came from the board the lines go to");
  return text;
}

namespace {

using namespace peer_limits;

// Cuts the value of |field| (tag, value, blank) to |most| characters.
bool cut_value(std::string& field, std::size_t most) {
  // The 3 are the two characters of the tag and the closing blank. With |most| 12, a name of 13
  // makes a field of 16, over 15, and keeps its first 14 characters and a new blank.
  if (field.size() <= most + 3) return false;
  field = field.substr(0, most + 2) + ' ';
  return true;
}

}  // namespace

// An entry without a line is recorded too, so that each neighbour's export can count it; the first
// limit it breaks is the one counted.
FileExport weigh_for_export(std::string_view wp_text, const EntrySelection& s, char type,
                            std::string_view this_board, const LineOrigins* origins) {
  FileExport file;
  select_entries(wp_text, s, [&](const EntryReading& r) {
    FileExport::Entry& out = file.entries.emplace_back();
    using Kept = FileExport::Kept;
    if (r.callsign.size() < kMinCall) return void(out.kept = Kept::kShortCall);
    if (r.q_value.size() > kMaxHome) return void(out.kept = Kept::kLongHome);
    if (r.zip.size() > kMaxZip) return void(out.kept = Kept::kLongZip);
    // A home board's SSID left out: the peers drop such a line.
    WpEntry e = without_home_ssid(r.entry());
    out.name_cut = cut_value(e.N, kMaxName);
    out.qth_cut = cut_value(e.L, kMaxQth);
    std::optional<Origin> origin = origins ? origins->of(r.callsign, r.date, r.q_value) : std::nullopt;
    if (origin) {
      out.has_origin = true;
      out.from = origin->from;
    }
    // A type asked for wins over the one the line came with, and that one over the entry's data.
    char as = type != 0 ? type : origin ? origin->type : update_type_of(this_board, e);
    std::optional<std::string> line = update_line_of(e, as);
    if (!line) return void(out.kept = Kept::kNoLine);
    // Offsets and not pointers, since |lines| may move as it grows.
    out.line_at = static_cast<std::uint32_t>(file.lines.size());
    out.line_size = static_cast<std::uint32_t>(line->size());
    file.lines += *line;
    file.lines += FileExport::kLineEnd;
  });
  return file;
}

long long append_update_lines(const FileExport& file, std::string_view line_end, std::string_view board,
                              std::string& out, ExportLimits& limits, std::vector<std::size_t>* starts) {
  long long count = 0;
  // The lines kept one after the other go out in one piece when they end
  // as they are held.
  const bool as_held = line_end == FileExport::kLineEnd;
  // The stretch of file.lines from run_at to run_end is chosen but not yet in |out|.
  std::size_t run_at = 0;
  std::size_t run_end = 0;
  auto run_out = [&] {
    out.append(file.lines, run_at, run_end - run_at);
    run_at = run_end;
  };
  for (const FileExport::Entry& e : file.entries) {
    switch (e.kept) {
      case FileExport::Kept::kShortCall:
        ++limits.short_calls;
        continue;
      case FileExport::Kept::kLongHome:
        ++limits.long_homes;
        continue;
      case FileExport::Kept::kLongZip:
        ++limits.long_zips;
        continue;
      case FileExport::Kept::kNoLine:
      case FileExport::Kept::kLine:
        break;
    }
    // Counted before the origin is looked at, so a cut line that is then held back from its own
    // board counts under both.
    if (e.name_cut) ++limits.names_cut;
    if (e.qth_cut) ++limits.qths_cut;
    // No line goes back to the board it came from.
    if (e.has_origin && !board.empty() && e.from == board) {
      ++limits.came_from;
      continue;
    }
    if (e.kept == FileExport::Kept::kNoLine) continue;
    ++count;
    if (!as_held) {
      if (starts != nullptr) starts->push_back(out.size());
      out.append(file.lines, e.line_at, e.line_size);
      out += line_end;
      continue;
    }
    // Lines of 50 and 60 characters lie at 0 and 52; the first ends its run at 52, so the second
    // joins it. A line left out between two others breaks the run.
    if (e.line_at != run_end) {
      run_out();
      run_at = run_end = e.line_at;
    }
    // The pending run is not in |out| yet, so its length is added.
    if (starts != nullptr) starts->push_back(out.size() + (run_end - run_at));
    run_end = e.line_at + e.line_size + FileExport::kLineEnd.size();
  }
  if (as_held) run_out();
  return count;
}

long long export_update_lines(std::string_view wp_text, const EntrySelection& s, char type,
                              std::string_view line_end, std::string& out, ExportLimits& limits,
                              std::string_view this_board, const ExportTo& to) {
  return append_update_lines(weigh_for_export(wp_text, s, type, this_board, to.origins), line_end, to.board,
                             out, limits);
}

const LineOrigins& ExportMemo::origins(std::string text) {
  if (!origins_ || text != origins_text_) {
    origins_ = LineOrigins::of_text(text);
    origins_text_ = std::move(text);
    // The weighings hold types and boards taken from the old records.
    files_.clear();
  }
  return *origins_;
}

const FileExport& ExportMemo::file(const std::string& name, std::string content, const EntrySelection& s,
                                   char type, std::string_view this_board) {
  if (s != selection_ || type != type_ || this_board != this_board_) {
    files_.clear();
    selection_ = s;
    type_ = type;
    this_board_ = this_board;
  }
  auto [at, added] = files_.try_emplace(name);
  Kept& kept = at->second;
  // A new Kept has empty content, which alone would pass for an empty file already weighed.
  if (added || kept.content != content) {
    kept.weighed = weigh_for_export(content, s, type, this_board, origins_ ? &*origins_ : nullptr);
    kept.content = std::move(content);
  }
  return kept.weighed;
}

}  // namespace plovan::wp
