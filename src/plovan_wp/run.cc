// plovan-wp run: one job of the menu, with its answers from the command line.
#include <functional>
#include <string>

#include "importers/jobs.h"
#include "platform/text.h"
#include "plovan_wp/run_job.h"

namespace plovan::wp {

namespace {

// The job's letter and its operands as run takes them.
void check_job(const Args& args) {
  // Only the number of words is checked by the command table; which number fits which letter is
  // settled here, before run reads any of them.
  const std::vector<std::string>& words = args.operands();
  const std::string job = upper_cased(words[0]);
  // words holds the job's letter too, hence the + 1: "run O X" has size 2 where 3 is wanted, and
  // the message says "takes 2 operands". Only R has two different bounds, which read "0 or 1
  // operand".
  auto want = [&](std::size_t least, std::size_t most) {
    if (words.size() < least + 1 || words.size() > most + 1)
      throw usage_failure(
          "run " + job + " takes " +
          (least == most ? std::to_string(least) : std::to_string(least) + " or " + std::to_string(most)) +
          (most == 1 ? " operand" : " operands"));
  };
  if (job == "U" || job == "H") {
    want(0, 0);
  } else if (job == "O") {
    want(2, 2);
    std::string format = upper_cased(words[2]);
    // The length is tested first, so that UH is not taken for its first letter and an empty word
    // stops here without its first character being looked at.
    if (format.size() != 1 || std::string_view("UHTM").find(format[0]) == std::string_view::npos)
      throw usage_failure("the format of run O is one of U H T M, not " + words[2]);
  } else if (job == "W") {
    want(1, 1);
  } else if (job == "R") {
    want(0, 1);
  } else {
    throw usage_failure("unknown job " + words[0] + " (one of U H O W R)");
  }
}

// Turns the letter into a body to run and a source to name, then hands both to run_job. check_job
// has let through only the five letters with their operands, so the last else below is R, and the
// words that O and W read are there.
int run(Context& c, const Args& args) {
  RunOptions options = take_run_options(args);
  const std::vector<std::string>& words = args.operands();
  const std::string job = upper_cased(words[0]);
  // The menu job's doing part, with the parameters its prompts would ask.
  std::function<void(Program&)> body;
  if (job == "U") {
    // U and H take no operand: their file names are parameters. The body is only stored here and
    // is called after load_parameters below.
    body = import_user_file;
  } else if (job == "H") {
    body = import_lookup_file;
  } else if (job == "O") {
    // The closure holds its own copy of the name and the format. The letter is raised to upper
    // case again because check_job changed only a copy, so "u" would arrive here as typed.
    body = [file = OtherFile{words[1], upper_cased(words[2])[0]}](Program& p) { import_other_file(p, file); };
  } else if (job == "W") {
    body = [path = words[1]](Program& p) { merge_wp_files(p, path); };
  } else {
    // No path: the current directory, as Enter at the prompt.
    body = [path = words.size() > 1 ? words[1] : ""](Program& p) { recheck_rejects(p, path); };
  }

  // Has to come before the sources are named, since USER_FILE and H_LOOKUP_FILE are read from the
  // parameters.
  c.load_parameters(kRunFailed);
  c.require_wp_directory(true);
  const Program& p = c.p;
  std::string source;
  if (job == "U") source = p.USER_FILE;
  if (job == "H") source = p.H_LOOKUP_FILE;
  if (job == "O") source = words[1];
  // W must have its word, but the word may be empty, which means the current directory; for R the
  // word may be left out as well.
  if (job == "W") source = words[1].empty() ? "the current directory" : words[1];
  if (job == "R") source = (words.size() > 1 ? words[1] : "") + "KORVID.REJ";
  // Without a lookup file every home board is rejected: a night that files
  // nothing must not pass as done (the menu makes it empty, as it always has).
  if (job == "U" || job == "H") {
    // This ends the command before run_job is called, so the reason is logged here, then carried
    // by the failure with status 1. O, W and R start without this check.
    if (std::optional<std::string> why = unusable_lookup_file(c.p)) {
      log_before_run(c.p, options, *why);
      throw CommandFailure{kRunFailed, *why};
    }
  }
  // The label names the job and its source in the summary line. Unlike purge, run passes no
  // closure for a summary of its own.
  return run_job(c, options, "run " + job + " " + source, body);
}

}  // namespace

// least and most count the letter as an operand: 1 is U alone, 3 is O FILE FORMAT. They are the
// outer bounds for all jobs, and check_job narrows them for each letter.
extern const Command run_command{
    .name = "run",
    .summary = "run one job of the menu without a terminal: U, H, O, W or R",
    .options = with_run_options({}),
    .operands = "U | H | O FILE FORMAT | W PATH | R [PATH]",
    .least = 1,
    .most = 3,
    .help =
        "Runs one job of the plovan menu from start to end, as the menu choice does\n"
        "with the same answers, and needs no terminal:\n"
        "  U              import the user file named by USER_FILE in PARMS.ZQ\n"
        "  H              import the lookup file named by H_LOOKUP_FILE\n"
        "  O FILE FORMAT  import FILE in the format U (user records), H (lookup\n"
        "                 lines), T (Tovak) or M (MSYS)\n"
        "  W PATH         merge the WP files under PATH (ending in \\ or a drive B:)\n"
        "  R [PATH]       re-check PATH's KORVID.REJ (no PATH: the current directory)\n"
        "Every line the job writes on the screen goes to standard output, whole\n"
        "however the screen wraps it; then one summary line: plovan-wp: JOB SOURCE:\n"
        "N added, M replaced, K unchanged (on file as new or newer), J rejected,\n"
        "and F failed when an entry's WP file could not be read while filing or\n"
        "written at the job's end (each named on standard error, with every WP file\n"
        "that stays as it was; a failed sync of the WP directory is told as such\n"
        "and counts no entry).\n"
        "The WP directory is locked for the job's file work, from before it reads\n"
        "the first WP file until the last one it changed is written; plovan waits\n"
        "for the same lock. A lock that cannot be taken for another reason than\n"
        "another run holding it ends the run, naming why.\n"
        "U and H start only with a lookup file that holds a line: a missing or\n"
        "empty one (or an unreadable one) is said on standard error and in the\n"
        "log, and the run ends with status 1 (the menu makes it empty instead).\n"
        "Exit status: 0 the job reached the end of its source; 1 it ended on the\n"
        "error screen (its text on standard error), an entry failed, a WP file\n"
        "could not be written, the lock could not be taken, the WP directory\n"
        "cannot be used, or U or H has no lookup file; 2 a WP file's capacity was exceeded; 3 another run "
        "holds\n"
        "the WP directory; 64 a bad command line.\n",
    .run = run,
    .check = check_job};

}  // namespace plovan::wp
