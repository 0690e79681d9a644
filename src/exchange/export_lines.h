#pragma once
// The entries that export sends to a neighbour board: each line on file
// that the merge would take and that has a six-digit date, narrowed by date
// and by the home board's address.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/line_origins.h"
#include "wpdb/wp_database.h"

namespace plovan::wp {

/// What the peers' limits did to the update lines of an export.
struct ExportLimits {
  long long names_cut = 0;    // a name over 12 characters, cut to 12
  long long qths_cut = 0;     // a QTH over 30 characters, cut to 30
  long long short_calls = 0;  // left out: a callsign under 3 characters
  long long long_homes = 0;   // left out: a home board over 40 characters
  long long long_zips = 0;    // left out: a ZIP over 8 characters
  long long came_from = 0;    // left out: the neighbour's own lines, not sent back to it
  /// One line for standard error, "" when nothing was cut or left out.
  std::string said() const;
};

/// Where the lines go: the neighbour board (empty: not known) and the
/// records of where the lines filed from the neighbours came from.
struct ExportTo {
  std::string board;                     // its callsign, as origin_key gives it
  const LineOrigins* origins = nullptr;  // none: every line takes the rule of today
};

/// The update lines of |wp_text| that |s| selects, with type |type| (0:
/// the type the line came with when |to|'s records remember it, else what
/// the entry's data says, update_type_of with |this_board|), each ended by
/// |line_end|, appended to |out|; returns how many. A line the peers would
/// drop is left out and one they would cut is cut, and a line that came
/// from |to|'s board is left out, as |limits| counts.
long long export_update_lines(std::string_view wp_text, const EntrySelection& s, char type,
                              std::string_view line_end, std::string& out, ExportLimits& limits,
                              std::string_view this_board = {}, const ExportTo& to = {});

/// The selected entries of one WP file as export weighs them for any
/// neighbour: what the peers' limits do to each, the board its line came
/// from, and its update line.
struct FileExport {
  static constexpr std::string_view kLineEnd = "\r\n";  // after each line in |lines|
  enum class Kept : std::uint8_t { kShortCall, kLongHome, kLongZip, kNoLine, kLine };
  struct Entry {
    Kept kept = Kept::kLine;
    bool name_cut = false;
    bool qth_cut = false;
    bool has_origin = false;
    std::string from;             // the board the line came from, with has_origin
    std::uint32_t line_at = 0;    // the update line, in |lines|
    std::uint32_t line_size = 0;  // without its end
  };
  std::vector<Entry> entries;
  std::string lines;
};

/// |wp_text| weighed as export_update_lines weighs it, for every neighbour
/// at once (|origins| may be null).
FileExport weigh_for_export(std::string_view wp_text, const EntrySelection& s, char type,
                            std::string_view this_board, const LineOrigins* origins);

/// The lines of |file| that go to |board| (empty: not known), each ended
/// by |line_end|, appended to |out|, as export_update_lines does; returns
/// how many. |starts|, when given, gets where each line begins in |out|.
long long append_update_lines(const FileExport& file, std::string_view line_end, std::string_view board,
                              std::string& out, ExportLimits& limits,
                              std::vector<std::size_t>* starts = nullptr);

/// What the exports of one night have weighed of the station, kept across
/// its steps so that an export after the first weighs again only what
/// changed: each WP file with its content, and WPORIGIN.ST's records with
/// its text. What is kept is used only for the very same bytes and the
/// same options, so that every export sends what it would send alone.
class ExportMemo {
 public:
  /// The records of WPORIGIN.ST's |text|, the kept ones when it is the same.
  const LineOrigins& origins(std::string text);
  /// WP file |name| of |content| weighed by the options given; the kept
  /// weighing when the file, its content, the options and the records of
  /// origins() are those it was weighed with.
  const FileExport& file(const std::string& name, std::string content, const EntrySelection& s, char type,
                         std::string_view this_board);

 private:
  struct Kept {
    std::string content;
    FileExport weighed;
  };
  std::string origins_text_;
  std::optional<LineOrigins> origins_;
  EntrySelection selection_;
  char type_ = 0;
  std::string this_board_;
  std::map<std::string, Kept> files_;
};

}  // namespace plovan::wp
