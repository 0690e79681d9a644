#pragma once
// The lines of a message in the boards' import form, each read on its own:
// the command line that starts a message, the forwarding header (R: line)
// of each board that carried it, and the lines a message to WP may hold
// (query lines, the DE line, the old update form).

#include <optional>
#include <string>
#include <string_view>

namespace plovan::wp {

/// True when |word| has the shape of a callsign: 3 to 9 letters and digits
/// (an SSID "-N" allowed), at least one of each.
bool callsign_shaped(std::string_view word);

/// "SP TO @ AT < FROM $BID" (also SB and ST; "@ AT" and "$BID" optional),
/// case kept as written but for the kind.
struct CommandLine {
  char kind = 'P';   // P private, B bulletin, T traffic
  std::string to;    // the addressee, "WP" for the white pages
  std::string at;    // the board it goes to, empty without "@"
  std::string from;  // the sender's callsign
  std::string bid;   // without its "$"
};
std::optional<CommandLine> parse_command_line(std::string_view text);

/// One forwarding header: "R:YYMMDD/HHMMz @:CALL.HA [QTH] Z:ZIP" (other
/// words ignored); older boards write "@:CALL" alone.
struct RouteLine {
  std::string date;     // YYMMDD
  std::string time;     // HHMM
  std::string board;    // the board's callsign, upper-cased, without SSID
  std::string address;  // the whole "@:" value upper-cased, the board's SSID left out
  std::string qth;      // the text in brackets, blanks inside kept
  std::string zip;
};
std::optional<RouteLine> parse_route_line(std::string_view text);

/// What one body line of a message to WP asks for.
struct WpRequest {
  enum Kind { kNone, kQuery, kReplyTo, kOldUpdate } kind = kNone;
  std::string call;   // the pattern of a query (wildcard_match's), the DE or update callsign
  std::string board;  // the DE line's board, the old update's home board
  std::string qth;    // the old update's QTH
};

/// "CALL ?" and "CALL QTH?" (a query, "*" and "?" in the callsign
/// wildcards),
/// "DE CALL @ BOARD" (where the reply goes) and "CALL QTH BOARD" (the old
/// update form, the QTH one word or more); case does not matter and the
/// callsigns come upper-cased. Any other line asks for nothing.
WpRequest parse_wp_request(std::string_view text);

/// The value of a header line "NAME: value" (NAME matched in any case),
/// blanks around it removed; nothing for another line.
std::optional<std::string> header_value(std::string_view text, std::string_view name);

/// A header's or command line's address "CALL@BOARD" (or "CALL @ BOARD")
/// parted: the callsign upper-cased, the board after "@" (empty without).
struct Address {
  std::string call;
  std::string at;
};
Address parse_address(std::string_view text);

/// True when |text| is the line "/EX" that ends a message (any case,
/// blanks around it ignored).
bool ends_message(std::string_view text);

}  // namespace plovan::wp
