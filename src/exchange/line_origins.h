#pragma once
// Where the lines filed from the neighbours came from, so that they pass on
// as they came: the update type a line came with (U stays U, I stays I;
// the WP line has no field for it) and the board its message came from,
// which it never goes back to. One record a callsign, for the newest date
// filed; it holds while the entry keeps that date and home board. Kept in
// the station's directory (WPORIGIN.ST):
//   plovan-wp origins 1
//   CALL YYMMDD HOME T FROM      (FROM "-" for a line of no message)

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace plovan {
struct Program;
}

namespace plovan::wp {

struct UpdateCounts;
struct UpdateLine;

/// The file of the station's directory that holds the records.
inline constexpr const char* kOriginsFile = "WPORIGIN.ST";

/// What is remembered of a line filed.
struct Origin {
  char type = 'G';
  std::string from;  // the board's callsign, empty for none
};

class LineOrigins {
 public:
  /// The records of |text| (a WPORIGIN.ST's content, empty for none); text
  /// not of the form is a std::runtime_error naming its line.
  explicit LineOrigins(std::string_view text = {});
  /// The records of kOriginsFile in the station's directory; none when it
  /// is missing. A failure of the read is raised.
  static LineOrigins read(Program& p);
  /// The content of kOriginsFile in the station's directory, empty when it
  /// is missing. A failure of the read is raised.
  static std::string read_text(Program& p);
  /// The records of |text| as read() takes them: none when it is not of the form.
  static LineOrigins of_text(std::string_view text);

  /// Line |u| was filed (added, replacing, or on file as it is) from board
  /// |from| (empty: none). An older date than the one remembered for its
  /// callsign is passed over.
  void filed(const UpdateLine& u, std::string_view from);
  /// What is remembered of the entry of |call| dated |date| (YYMMDD) at
  /// home at |home| (an address or a callsign), when the record is of that
  /// date and home board.
  std::optional<Origin> of(std::string_view call, std::string_view date, std::string_view home) const;
  /// Has |counts| tell this record of every line it files.
  void watch(UpdateCounts& counts);
  /// The content of WPORIGIN.ST.
  std::string text() const;
  /// Writes kOriginsFile all or nothing when a record changed; a failure
  /// is raised.
  void write(Program& p);

 private:
  struct Record {
    std::string date;
    double order = 0;  // date_order(date)
    std::string home;
    Origin origin;
  };
  // By callsign; the file lists them in its order.
  std::unordered_map<std::string, Record> by_call_;
  std::string written_;  // the text as it stands in the file
};

/// A callsign or a home board as the records key it: upper-cased, up to
/// its first ".", without its SSID.
std::string origin_key(std::string_view call);

}  // namespace plovan::wp
