// plovan-wp serve: the station's white-pages server over the message files
// the board hands it, one job under the WP directory's lock.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "exchange/line_origins.h"
#include "exchange/message_ids.h"
#include "exchange/message_lines.h"
#include "exchange/served_memory.h"
#include "exchange/update_line.h"
#include "exchange/wp_replies.h"
#include "exchange/wp_server.h"
#include "platform/durable_replace.h"
#include "plovan_wp/command.h"
#include "plovan_wp/import_updates.h"
#include "plovan_wp/run_job.h"
#include "plovan_wp/table_output.h"
#include "shell/program.h"
#include "wpdb/wp_database.h"
#include "wpdb/wp_job.h"

namespace plovan::wp {

namespace {

constexpr const char* kDefaultReplies = "WPREPLY.TXT";

// The noun is printed as given, with no singular form, so a single reply reads "1 replies
// written"; the tests compare the summary with that wording.
std::string counted(std::int64_t n, const char* what) { return std::to_string(n) + " " + what; }

// The station's memory of the messages served; none yet is an empty one.
ServedMemory served_memory(Program& p, int days) {
  // The file is looked for first, so that a station's first serve starts with empty text instead
  // of failing to open it.
  std::string text = p.fs.exists(kServedFile) ? read_file(p, kServedFile) : std::string();
  try {
    // The two dates are today and the day that lies days back: with the 60 of the option's
    // default, the second is the date 60 days ago.
    return ServedMemory(text, local_date(p.clock, 0), local_date(p.clock, -days));
  } catch (const std::runtime_error& e) {
    // A memory that cannot be read ends the run instead of counting as empty, since an empty one
    // would file and answer old messages again. Moving the file away makes that choice the
    // operator's: the next run then finds no file and starts empty.
    throw CommandFailure{kRunFailed, std::string(kServedFile) + ": " + e.what() +
                                         "; move it away to serve every message again"};
  }
}

// A reply's answer lines: a count from 1 to 1000, so that a batch of
// replies stays bounded in memory.
void check_most_answers(std::string_view name, const std::string& value) {
  // The order matters: stoi is reached only with one to four digits, so it can neither throw nor
  // overflow. "0100" passes as 100; "0" and "1001" get as far as the range test and are refused
  // there; "00007" is refused for its five characters, and "-5" for its sign.
  if (value.empty() || value.size() > 4 || value.find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(value) < 1 || std::stoi(value) > 1000)
    throw usage_failure(concat({name, " takes a count from 1 to 1000, not ", value}));
}

// A BID count that cannot be read ends the run before a reply is numbered, since counting anew
// would give out BIDs that earlier replies already carry.
MessageIds message_ids(Program& p) {
  try {
    return MessageIds(p);
  } catch (const std::runtime_error& e) {
    throw CommandFailure{kRunFailed, std::string(kBidFile) + ": " + e.what() +
                                         "; it must hold the last BID's count, or the BIDs start again"};
  }
}

// Checks the options and settings first, then hands run_job two closures: the job, which serves
// the files, and the summary, which is built from what the job left in server, answered, seen and
// committed. Those four live out here because both closures need them.
int run(Context& c, const Args& args) {
  RunOptions options = take_run_options(args);
  options.own_command = true;
  std::string types = take_update_types(args);
  std::string replies_file = args.value("--replies").value_or(kDefaultReplies);
  const std::int64_t most_new = take_most_new(args);
  // The conversion leans on check_most_answers, named for this option in serve_command: stoul
  // would throw on text without digits. The days below lean on check_days in the same way.
  const std::size_t most_answers =
      args.value("--most-answers") ? std::stoul(*args.value("--most-answers")) : kMaxAnswers;
  const int days = args.value("--forget-after") ? std::stoi(*args.value("--forget-after")) : kServedDays;
  const std::vector<std::string>& files = args.operands();
  c.load_parameters(kRunFailed);
  c.require_wp_directory(true);
  // Tested after load_parameters, which must have run for ZQ_SIGN to be known, and before the job,
  // so that a station without a callsign changes no file.
  if (c.p.ZQ_SIGN.empty())
    throw CommandFailure{kRunFailed, "PARMS.ZQ names no ZQ_SIGN, the board the replies come from"};
  // The names stand in the order given, repeats included, as in "serve IN.TXT IN2.TXT IN.TXT".
  std::string label = "serve";
  for (const std::string& name : files) label += " " + name;
  // Stays null when the job fails before it makes the server, for instance on an unreadable
  // memory; the code after the job tests for that.
  std::unique_ptr<WpServer> server;
  std::int64_t answered = 0;
  std::int64_t seen = 0;
  bool committed = false;
  auto job = [&](Program& p) {
    // The memory and the BIDs are the station's state: read and written
    // under the WP directory's lock, as the WP files are.
    begin_file_work(p);
    ServedMemory memory = served_memory(p, days);
    LineOrigins origins = LineOrigins::read(p);
    MessageIds ids = message_ids(p);
    RepliesFile replies(p, replies_file);
    server = std::make_unique<WpServer>(
        p, types, local_date(p.clock, 0), local_date(p.clock, 1),
        [&](const std::vector<ReplyRequest>& asked) {
          // The requests arrive const, so they are copied to take their BIDs. The BIDs are drawn
          // in the order of the requests, which is also the order of the replies in the file: $W1
          // for the first, $W2 for the next.
          std::vector<ReplyRequest> requests = asked;
          for (ReplyRequest& r : requests) r.bid = ids.next();
          answer_requests(
              p, requests, answered, [&](std::string_view reply) { replies.append(reply); }, most_answers);
        });
    origins.watch(server->update_counts());
    // Set before the first file is served, so that the limit counts from the first message on.
    server->limit_new_entries(most_new);
    // Tells the server whether to serve a message: true for a new one, false for one already
    // remembered. The call to seen() has to note the key as well, since nothing else here adds to
    // the memory that is written at the end.
    auto once = [&](const WholeMessage& m) {
      if (!memory.seen(message_key(m))) return true;
      ++seen;
      return false;
    };
    try {
      for (const std::string& name : files) {
        MessageLines source(name == "-" ? standard_input() : p.fs.open(name, OpenMode::kRead));
        server->serve(source, once);
      }
      // Queries are answered once the last file has been read, so a query also finds what a later
      // message of the same run files.
      server->finish();
      // The replies tell of the WP files as they are on the disk: written
      // first, and a WP file that stays old sends no reply at all (the
      // messages are served again next time).
      write_file_work(p);
      origins.write(p);
      // The BIDs are put on the disk before the replies that carry them. A failure between the two
      // leaves some numbers unused, where the other order could give one BID to two replies.
      ids.commit();
      replies.commit();
    } catch (const Failure&) {
      // A temporary of the replies file that stays is named.
      replies.abandon();
      // Thrown on, so that run_job still learns of the failure and the memory below is not
      // written.
      throw;
    }
    // Set between the replies and the memory: if writing the memory fails, the replies are in
    // place all the same and the summary must count them.
    committed = true;
    // Last, so that a message is never remembered without its reply; a
    // kill between the two renames answers it again next time.
    replace_file(p.fs, kServedFile, memory.text());
  };
  int status = run_job(c, options, label, job, [&](const std::string& filed) {
    // Without a server the counts are all zero, so a summary can still be given.
    ServeCounts n = server ? server->counts() : ServeCounts{};
    // A run that ended before its replies were in place wrote none.
    if (!committed) {
      // The answers were counted as they were made, before the commit, so both counts go back to
      // zero when the replies did not reach their file.
      answered = 0;
      n.replies = 0;
    }
    // The server does not count the messages that once turned away, so seen is added: one served
    // and four known from before give "5 messages read, 4 served before".
    return counted(n.messages + seen, "messages read") + ", " + counted(seen, "served before") + ", " +
           filed + ", " + counted(answered, "queries answered") + ", " +
           counted(n.replies, "replies written") + ", " + counted(n.unanswered, "messages unanswered") +
           (n.updates.passed_over > 0 ? ", " + counted(n.updates.passed_over, "passed over")
                                      : std::string()) +
           over_limit_counted(n.updates);
  });
  // WP files that were full can still change the status of a run that otherwise went well; without
  // a server there are no counts to look at, and run_job's status stands.
  return server ? after_full_files(c, server->counts().updates, status) : status;
}

}  // namespace

// A const at namespace scope is local to its file unless declared extern, and this one has to be
// reached from outside. The check functions named in the options are what lets run convert their
// values without testing them again.
extern const Command serve_command{
    .name = "serve",
    .summary = "answer the WP queries of a message file and file what its messages teach",
    .options = with_run_options({
        types_option("the update types filed, of U, G and I; UI when not given"),
        {"--replies", "FILE", "the replies file, WPREPLY.TXT when not given"},
        most_new_option(),
        {"--most-answers", "N",
         "the most answer lines of one reply, whatever its query lines ask (100 when not given, at most "
         "1000)",
         nullptr, check_most_answers},
        {"--forget-after", "DAYS",
         "how long a message served is remembered (WPSERVED.ST), 60 days when not given", nullptr,
         check_days},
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
        "the merge's rules; a home board named alone (@ N0PBB) is completed from\n"
        "the lookup file, else from the board's own entry in the WP files, or\n"
        "rejected; a line, R: line or sender that is this board (ZQ_SIGN) is\n"
        "passed over.\n"
        "Each message that asked gets one reply, appended to the replies file all\n"
        "or nothing after the WP files are written:\n"
        "  SP CALL @ AT < ZQ_SIGN $BID                a BID of its own (WPBID.ST)\n"
        "  WP Reply\n"
        "  On YYMMDD CALL @ HA zip ZIP NAME QTH      one line an entry found\n"
        "  *** CALL not found.                       for a miss\n"
        "  *** N more entries found (at most 100 lines a reply).\n"
        "                                            after 100 lines in all\n"
        "  /EX\n"
        "It goes to the DE CALL @ BOARD line's address, else to the sender at the\n"
        "board of the bottom R: line (its address from the line, else from the\n"
        "lookup file, else from the board's own entry in the WP), else to the\n"
        "From: header, else (a message written at this board) to\n"
        "the sender here; a message with none is counted unanswered.\n"
        "A message is served once: WPSERVED.ST in the station's directory\n"
        "remembers each by its BID, else by a digest of the whole message; one\n"
        "served before is neither filed nor answered again (a WP file that cannot\n"
        "be written leaves every message of the run to be served again).\n"
        "The output, the lock and the exit statuses are those of run; the summary\n"
        "line counts: messages read, served before, N added, M replaced, K\n"
        "unchanged, J rejected, F failed (when any), queries answered, replies\n"
        "written, messages unanswered, and when any the update lines passed over\n"
        "and the new entries over the limit of --most-new. A WP file over its capacity ends only the "
        "entries\n"
        "bound for it (each failed; the file named once, and on standard error at\n"
        "the end, with status 2); the other messages are still filed and answered.\n",
    .run = run};

}  // namespace plovan::wp
