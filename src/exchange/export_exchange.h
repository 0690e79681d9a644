#pragma once
// What export needs to be read by a neighbour board as the boards exchange
// the white pages: the update type each entry's data says, a home board's
// address without the SSID the peers refuse, only what changed since the
// last export to that neighbour (its STATE file), and the message the lines
// travel in.

#include <string>
#include <string_view>

namespace plovan {
struct Program;
struct WpEntry;
}  // namespace plovan

namespace plovan::wp {

/// U when the home board of |e| is |this_board| (ZQ_SIGN), I when its
/// callsign is its home board's (a board's own entry), G otherwise; SSIDs
/// play no part.
char update_type_of(std::string_view this_board, const WpEntry& e);

/// |e| with the SSID of its home board left out of the Q~ value
/// ("VE3RPT-1.#ON.CAN.NA" gives "VE3RPT.#ON.CAN.NA").
WpEntry without_home_ssid(WpEntry e);

/// This board's address as its R: lines give it: ZQ_SIGN completed from its
/// lookup line, else from its own entry; ZQ_SIGN alone when neither has one.
std::string this_board_route(Program& p);

/// |lines| in one message as the peers send it: "SP TO @ BOARD < ZQ_SIGN
/// $BID" (|to_at| is "TO@BOARD"), the title "WP Update", this board's R: line
/// dated |now| (YYMMDD/HHMM, UTC) with its address (this_board_route) and the
/// QTH and ZIP of the board's own entry when on file, an empty line, the
/// lines, "/EX". Nothing when
/// |lines| is empty.
std::string update_message(Program& p, std::string_view to_at, const std::string& now, std::string_view bid,
                           std::string_view lines, std::string_view line_end);

}  // namespace plovan::wp
