#pragma once
// The "WP update" lines that the packet boards of today exchange, one
// station a line:
//   On YYMMDD CALL/T @ HA zip ZIP NAME QTH
// read into the fields of one station, and written from an entry on file.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "entry/entry_reading.h"
#include "shell/wp_entry.h"

namespace plovan::wp {

/// The peers' limits of an update line: a line whose callsign is shorter
/// than kMinCall or longer than kMaxCall, or whose home board or ZIP is
/// longer than its limit, is dropped; a name or QTH is cut to its limit.
namespace peer_limits {
inline constexpr std::size_t kMinCall = 3;
inline constexpr std::size_t kMaxCall = 9;
inline constexpr std::size_t kMaxHome = 40;
inline constexpr std::size_t kMaxZip = 8;
inline constexpr std::size_t kMaxName = 12;
inline constexpr std::size_t kMaxQth = 30;
}  // namespace peer_limits

/// One update line's station. A field written as a lone "?" is empty.
struct UpdateLine {
  std::string date;  // YYMMDD
  std::string call;  // as written, without its "/T"
  char type = 'G';   // U given by the user, G guessed from a header, I a board's own
  std::string home;  // the home board's hierarchical address
  std::string zip;
  std::string name;
  std::string qth;  // the rest of the line, blanks inside kept
};

/// Why a line of a message is not taken as an update line.
enum class PassedOver {
  kNone,
  kNotAnUpdateLine,  // not "On", date, callsign, "@", board, "zip", ZIP, name, QTH
  kBadDate,          // the date is not a day of the calendar
  kBadType,          // the "/T" is not U, G or I
  kCallLength,       // callsign shorter than 3 or longer than 9 characters
  kHomeLength,       // hierarchical address longer than 40 characters
  kZipLength,        // ZIP longer than 8 characters
  kNameLength,       // name longer than 12 characters
  kQthLength,        // QTH longer than 30 characters
  kLineTooLong,      // over 255 bytes (the reader's verdict)
  kControlByte,      // a byte of code 0 to 31 or 127 in the line
  kBadCallsign,      // the callsign (without its SSID "-n") not of letters and digits
  kFutureDate,       // dated after tomorrow (a peer's date 0 comes as 700101, 2070)
  kTypeNotTaken,     // a type the import was not asked to take (the reader's verdict)
  kMessageLimit,     // a new entry beyond the most one message may bring (the filing's verdict)
  kSenderLimit,      // a new entry beyond the most one sender may bring in a run (the same)
  kThisBoard,        // about this board itself, whose entry only its own data make (the filing's verdict)
};

/// The reason as the output says it, such as "ZIP over 8 characters".
std::string_view passed_over_text(PassedOver why);

struct UpdateParse {
  UpdateLine line;
  PassedOver passed_over = PassedOver::kNone;
  std::string tomorrow;       // the last tomorrow a line was judged by,
  double tomorrow_order = 0;  // and its date_order
};

/// Reads one line of a message (without its line end; a CR left before it
/// is ignored), strictly, since it comes from the air: a control byte
/// anywhere, a callsign of other than letters and digits (its SSID "-n"
/// removed first) or a date after |tomorrow| (YYMMDD, by the century rule)
/// passes it over. Tokens are parted by one or more blanks; the words "On",
/// "@" and "zip" are matched byte for byte. A callsign without "/T" is a
/// guess, G; the callsign and the home board are upper-cased, as the peers
/// do.
UpdateParse parse_update_line(std::string_view text, std::string_view tomorrow);
/// The same into |out|, whose strings a reading kept across lines reuses.
/// A line beginning with "On" whose "/T" is a type not among |judged| is
/// read only as far as its type: kTypeNotTaken, with its type and no
/// fields, whatever the rest of the line holds (control bytes too).
void parse_update_line(std::string_view text, std::string_view tomorrow, UpdateParse& out,
                       std::string_view judged = "UGI");

/// Why station |u| is not taken as an update line (kNone when it is): a
/// control byte in a field, a date that is not a day of the calendar or is
/// after |tomorrow|, a callsign (without its SSID) not of 3 to 9 letters and
/// digits, a field over the peers' limit. parse_update_line's verdict on
/// the fields it reads.
PassedOver judge_update(const UpdateLine& u, std::string_view tomorrow);

/// The update line of |u| as a board sends it, "?" for an empty field.
std::string update_text(const UpdateLine& u);

/// True when |text| begins with the word "On": a line meant as an update
/// line, whose passing over is worth a word.
bool looks_like_update_line(std::string_view text);

/// The values of the entry |u| gives, its callsign |call|: C~ Q~ O~ N~ Z~
/// L~ (no E~), views of |u| and |call|.
inline EntryValues values_of(const UpdateLine& u, std::string_view call) {
  return {call, u.home, u.date, {}, u.name, u.zip, u.qth};
}

/// The fields of the entry |u| gives, into |e|: C~ (no SSID) Q~ O~ N~ Z~
/// L~, empty fields left out.
void entry_of(const UpdateLine& u, WpEntry& e);

/// The white-pages entry line of |u| as a white-pages file would hold it
/// (entry_of's fields), without its line end.
std::string wp_line_of(const UpdateLine& u);

/// True when the O~ value of |e| is a day of the calendar (real_date), the
/// date an update line needs.
bool has_update_date(const WpEntry& e);

/// The update line of entry |e| with type |type|, without its line end:
/// "?" for an absent field, the blanks of a one-word field (board, ZIP,
/// name) written as "_". Nothing without has_update_date.
std::optional<std::string> update_line_of(const WpEntry& e, char type);

}  // namespace plovan::wp
