// plovan-wp sent: what a neighbour board was sent, from the STATE file of
// export --changed: each line with the night it went and its message's BID.
#include <map>
#include <set>
#include <stdexcept>

#include "entry/entry_date.h"
#include "exchange/sent_ledger.h"
#include "plovan_wp/command.h"
#include "plovan_wp/table_output.h"
#include "shell/program.h"
#include "wpdb/wp_database.h"

namespace plovan::wp {

namespace {

// Serves a STATE file that is missing, unreadable or not a ledger, and also standard output that
// could not be written.
constexpr int kSentFailed = 1;

// Reads the whole ledger before it writes anything, so a bad STATE file ends in a message without
// a partial list. The operand at index 0 exists because the command sets least to 1.
int sent(Context& c, const Args& args) {
  std::optional<std::string> since = args.value("--since");
  const std::string state = args.operands()[0];
  std::string text;
  SentLedger ledger;
  try {
    if (!c.p.fs.exists(state))
      throw CommandFailure{kSentFailed, state + " does not exist: nothing was sent with it"};
    text = read_file(c.p, state);
    ledger = read_ledger(text);
  } catch (const Failure& f) {
    throw CommandFailure{kSentFailed, state + " cannot be read: " + numbered_error(f.number)};
  } catch (const std::runtime_error& e) {
    throw CommandFailure{kSentFailed, state + ": " + e.what() + "; it is not a STATE file of export"};
  }
  long long lines = 0;
  std::set<std::string> messages;
  for (const SentLine& s : ledger) {
    // With --since 240110 a line of 240109 is skipped and one of 240110 is listed. A night that is
    // not six digits, such as "-", is skipped too, and is tested first so that date_order gets no
    // such text.
    if (since && (!six_digits(s.night) || date_order(s.night) < date_order(*since))) continue;
    c.out << s.night << ' ' << s.bid << ' ' << c.shown(s.line) << '\n';
    ++lines;
    // Lines without a BID count as lines but not as a message: two lines under one BID and one
    // with "-" give 3 lines in 1 message.
    if (s.bid != "-") messages.emplace(s.bid);
  }
  c.out << "plovan-wp: sent " << c.shown(state) << ": " << lines << (lines == 1 ? " line" : " lines")
        << " in " << messages.size() << (messages.size() == 1 ? " message\n" : " messages\n");
  // Flushed before the stream is tested, so that a write failing only now still gives status 1.
  c.out.flush();
  return c.out ? 0 : kSentFailed;
}

}  // namespace

extern const Command sent_command{
    .name = "sent",
    .summary = "what a neighbour board was sent: each line, its night and its message's BID",
    .options = {{"--since", "YYMMDD", "only the lines sent that night or later", nullptr, check_date}},
    .operands = "STATE",
    .least = 1,
    .most = 1,
    .help =
        "Lists the ledger that export --changed keeps in STATE (one for each\n"
        "neighbour): every update line sent that still stands for an entry on\n"
        "file, after the night it went (YYMMDD, \"-\" when not known) and the BID\n"
        "of the message it went in (\"-\" when it went without --message); then\n"
        "how many lines in how many messages. export --changed STATE\n"
        "--again-since YYMMDD sends again what went on that night and later.\n"
        "Exit status: 0, 1 when STATE is missing or not a ledger.\n",
    .run = sent};

}  // namespace plovan::wp
