// plovan-wp serve: the station's white-pages server over the message files
// the board hands it, one job under the WP directory's lock.
#include <memory>
#include <string>
#include <vector>

#include "exchange/update_line.h"
#include "exchange/update_reader.h"
#include "exchange/wp_replies.h"
#include "exchange/wp_server.h"
#include "plovan_wp/command.h"
#include "plovan_wp/import_updates.h"
#include "plovan_wp/run_job.h"
#include "shell/program.h"

namespace plovan::wp {

namespace {

constexpr const char* kDefaultReplies = "WPREPLY.TXT";

std::string counted(std::int64_t n, const char* what) { return std::to_string(n) + " " + what; }

int run(Context& c, const Args& args) {
  RunOptions options = take_run_options(args);
  options.own_command = true;
  std::string types = take_update_types(args);
  std::string replies_file = args.value("--replies").value_or(kDefaultReplies);
  const std::vector<std::string>& files = args.operands();
  c.load_parameters(kRunFailed);
  c.require_wp_directory(true);
  if (c.p.ZQ_SIGN.empty())
    throw CommandFailure{kRunFailed, "PARMS.ZQ names no ZQ_SIGN, the board the replies come from"};
  std::string label = "serve";
  for (const std::string& name : files) label += " " + name;
  std::unique_ptr<WpServer> server;
  std::int64_t answered = 0;
  bool committed = false;
  auto job = [&](Program& p) {
    RepliesFile replies(p, replies_file);
    server = std::make_unique<WpServer>(
        p, types, local_date(p.clock, 0), local_date(p.clock, 1),
        [&](const std::vector<ReplyRequest>& requests) {
          answer_requests(p, requests, answered, [&](std::string_view reply) { replies.append(reply); });
        });
    for (const std::string& name : files) {
      UpdateReader source(name == "-" ? standard_input() : p.fs.open(name, OpenMode::kRead));
      server->serve(source);
    }
    server->finish();
    replies.commit();
    committed = true;
  };
  return run_job(c, options, label, job, [&](const std::string& filed) {
    ServeCounts n = server ? server->counts() : ServeCounts{};
    // A run that ended before its replies were in place wrote none.
    if (!committed) {
      answered = 0;
      n.replies = 0;
    }
    return counted(n.messages, "messages read") + ", " + filed + ", " +
           counted(answered, "queries answered") + ", " + counted(n.replies, "replies written") + ", " +
           counted(n.unanswered, "messages unanswered");
  });
}

}  // namespace

extern const Command serve_command{
    .name = "serve",
    .summary = "answer the WP queries of a message file and file what its messages teach",
    .options = with_run_options({
        types_option("the update types filed, of U, G and I; UI when not given"),
        {"--replies", "FILE", "the replies file, WPREPLY.TXT when not given"},
    }),
    .operands = "MESSAGE-FILE...",
    .least = 1,
    .most = SIZE_MAX,
    .help =
        "Reads message files (- is standard input) in the boards' import form (a\n"
        "command line SP|SB|ST TO [@ AT] < FROM [$BID], the title, the body, /EX or\n"
        "a Ctrl-Z),\n"
        "or a file without command lines as one message whose From:, To: and\n"
        "Subject: lines stand before its first empty line. Of every message the\n"
        "R: lines and the sender are learnt: each board as its own data (I, with\n"
        "the date, address, QTH and ZIP of its line), the sender as a guess (G, at\n"
        "home at the board of the bottom R: line). A message to WP titled\n"
        "\"WP Update\" (any case) has its update lines filed as import-updates files\n"
        "them; in any message to WP the old form CALL QTH BOARD is an update (type\n"
        "U, today's date) and the query lines CALL ? and CALL QTH? (\"*\" any\n"
        "characters, \"?\" one, as find takes them) are answered. All is filed by\n"
        "the merge's rules.\n"
        "Each message that asked gets one reply, appended to the replies file all\n"
        "or nothing after the filing:\n"
        "  SP CALL @ AT < ZQ_SIGN\n"
        "  WP Reply\n"
        "  On YYMMDD CALL @ HA zip ZIP NAME QTH      one line an entry found\n"
        "  *** CALL not found.                       for a miss\n"
        "  *** More than 100 entries for PATTERN.    after 100 answers\n"
        "  /EX\n"
        "It goes to the DE CALL @ BOARD line's address, else to the sender at the\n"
        "board of the bottom R: line (its address from the line, else from the\n"
        "WP), else to the From: header, else (a message written at this board) to\n"
        "the sender here; a message with none is counted unanswered.\n"
        "The output, the lock and the exit statuses are those of run; the summary\n"
        "line counts: messages read, N added, M replaced, K unchanged, J rejected,\n"
        "F failed (when any), queries\n"
        "answered, replies written, messages unanswered.\n",
    .run = run};

}  // namespace plovan::wp
