#pragma once
// What a neighbour board was sent (the STATE file of export --changed, one
// a neighbour): every update line sent that still stands for an entry on
// file, with the night it went and the BID of the message it went in.
//   plovan-wp sent 1
//   YYMMDD BID LINE        ("-" for a BID when it went without a message)
// A STATE file of the older form (the lines alone) reads as lines sent on
// an unknown night ("-").

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plovan::wp {

// Each part a view into the STATE file's text or tonight's lines, which
// outlive it.
struct SentLine {
  std::string_view night;  // YYMMDD, or "-" when not known
  std::string_view bid;    // "-" without a message
  std::string_view line;   // the update line, without its line end
};

using SentLedger = std::vector<SentLine>;

/// The ledger of a STATE file's content |text|, which outlives it; a line
/// that is not of the form is a std::runtime_error naming its number.
SentLedger read_ledger(std::string_view text);

/// The STATE file's content of |ledger|.
std::string ledger_text(const SentLedger& ledger);

/// What goes to a neighbour tonight: of |lines| (the update lines export
/// would send, in order), those |ledger| does not hold as sent, or holds as
/// sent on night |again_since| or later (YYMMDD, the century rule; a night
/// not known is before any). |after| is the ledger once they went: every
/// line of |lines| sent before with its record, and those going now with
/// |night| and |bid|; its views are into those of |lines| and |ledger| and
/// into |night| and |bid|.
struct Tonight {
  std::vector<std::string_view> lines;
  SentLedger after;
};
Tonight lines_for_tonight(const std::vector<std::string_view>& lines, const SentLedger& ledger,
                          const std::optional<std::string>& again_since, std::string_view night,
                          std::string_view bid);

}  // namespace plovan::wp
