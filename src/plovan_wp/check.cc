// plovan-wp check: every problem of the WP directory as FILE:LINE: what,
// and with --fix the repairs that need no guessing.
#include <functional>
#include <map>
#include <set>

#include "entry/entry_date.h"
#include "platform/durable_replace.h"
#include "plovan_wp/command.h"
#include "plovan_wp/run_job.h"
#include "shell/program.h"
#include "wpdb/filing.h"
#include "wpdb/wp_file.h"
#include "wpdb/wp_job.h"
#include "wpdb/wp_scan.h"

namespace plovan::wp {

namespace {

constexpr int kCheckFailed = 2;

// The changes of one WP file, by its lines as read.
struct Edit {
  std::set<int> dropped;
  std::map<int, std::string> replaced;  // line number -> new line text
  std::vector<std::string> appended;    // line texts, each given CR LF
  bool end_added = false;
  bool receives = false;  // takes lines moved from other files

  bool empty() const { return dropped.empty() && replaced.empty() && appended.empty() && !end_added; }
};

struct Change {
  std::string file;
  int line;
  std::string done;   // "dropped C~W1AW ..."
  std::string would;  // the same for --dry-run
};

// |f| with |e| applied; with |keep_dropped| the lines that move away stay,
// so that a kill between the two writes of a move leaves a line twice,
// never nowhere.
std::string content_after(const ScannedFile* f, const Edit& e, bool keep_dropped) {
  std::string out;
  if (f != nullptr) {
    for (const EntryLine& line : f->lines) {
      if (!keep_dropped && e.dropped.count(line.number) > 0) continue;
      auto r = e.replaced.find(line.number);
      out += r != e.replaced.end() ? std::string_view(r->second) : line.text;
      bool last_fixed =
          line.ends_at_file_end() && (e.end_added || !e.appended.empty() || r != e.replaced.end());
      out += last_fixed ? std::string_view("\r\n") : line.ending;
    }
  }
  for (const std::string& text : e.appended) out += text + "\r\n";
  return out;
}

// A problem of a line's own, which makes it the worse of two lines of one
// callsign whatever its date: the merge rejects it, its date is not six
// digits, or its home board has no hierarchical address.
bool flawed(std::string_view text) {
  EntryReading r = read_entry_line(text);
  return !r.accepted() || (r.has_o && !r.dated) || r.q_value.find('.') == std::string::npos;
}

enum class Ranking { kBetter, kNewer, kNotBetter, kCannotTell };

// Whether line |a| is to take the place of line |b| of the same callsign.
Ranking rank(std::string_view a, std::string_view b) {
  bool a_flawed = flawed(a);
  bool b_flawed = flawed(b);
  if (a_flawed && b_flawed) return Ranking::kCannotTell;
  if (a_flawed != b_flawed) return a_flawed ? Ranking::kNotBetter : Ranking::kBetter;
  // The filing step's own date test: the line it would keep stays.
  return date_of_line(a) > date_of_line(b) ? Ranking::kNewer : Ranking::kNotBetter;
}

// Why the line that stays beats |dropped| (of two, at most one is flawed).
std::string_view why(Ranking r, std::string_view dropped) {
  if (flawed(dropped)) return "has no problem of its own";
  return r == Ranking::kNewer ? "is newer" : "is as new or newer";
}

// The repairs of one scan, worked out before anything is written.
struct Plan {
  Program& p;
  const Scan& scan;
  std::map<std::string, Edit> edits;  // by file name as scanned or as the naming rule gives it
  std::vector<Change> changes;
  std::vector<Change> unresolved;  // duplicates left, with |would| saying why
  // Where each callsign of a file stands now: a line number, or -1 - the
  // index of an appended line.
  std::map<std::string, std::map<std::string, int>> where;

  // A change: |done| and |would| are its verb as made and as --dry-run
  // reports it.
  void note(const std::string& file, int line, std::string_view done, std::string_view would,
            std::string_view what) {
    changes.push_back({file, line, concat({done, " ", what}), concat({would, " ", what})});
  }

  std::string name_of(const std::string& wanted) const {
    const ScannedFile* f = scan.file_named(wanted);
    return f != nullptr ? f->name : wanted;
  }

  // The text of the line that stands at |at| (as in |where|) of |file| now.
  std::string_view text_at(const std::string& file, int at) const {
    auto edit = edits.find(file);
    if (at < 0) return edit->second.appended[static_cast<std::size_t>(-1 - at)];
    if (edit != edits.end()) {
      auto r = edit->second.replaced.find(at);
      if (r != edit->second.replaced.end()) return r->second;
    }
    return scan.file_named(file)->lines[static_cast<std::size_t>(at - 1)].readable();
  }

  // A line that cannot be told better than |other|: both have a problem of
  // their own, so neither may take the other's place.
  void keep_both(const std::string& file, int line, const std::string& call, const std::string& other) {
    unresolved.push_back(
        {file, line, "", concat({"kept ", call, "and ", other, " (both have a problem of their own)"})});
  }

  // Of the lines of one callsign in one file the better stays: one without
  // a problem of its own over one with, else the newer (the first of
  // equals), as the filing step would have kept it.
  void drop_duplicates(const ScannedFile& f) {
    std::map<std::string, int>& here = where[f.name];
    for (std::size_t i = 0; i < f.lines.size(); ++i) {
      const std::string call = f.call(i);
      if (call.empty()) continue;
      int number = f.lines[i].number;
      auto [kept, added] = here.try_emplace(call, number);
      if (added) continue;
      Ranking r = rank(f.lines[i].readable(), text_at(f.name, kept->second));
      if (r == Ranking::kCannotTell) {
        keep_both(f.name, number, call, "line " + std::to_string(kept->second));
        continue;
      }
      int loser = number;
      if (r != Ranking::kNotBetter) {
        loser = kept->second;
        kept->second = number;
      }
      std::string_view dropped = f.lines[static_cast<std::size_t>(loser - 1)].readable();
      edits[f.name].dropped.insert(loser);
      note(f.name, loser, "dropped", "would drop",
           concat({call, "(line ", std::to_string(kept->second), " ", why(r, dropped), ")"}));
    }
  }

  // A line in the wrong file goes to its own, filed there by the date test.
  void move_misplaced(const ScannedFile& f) {
    for (std::size_t i = 0; i < f.lines.size(); ++i) {
      const std::string call = f.call(i);
      int number = f.lines[i].number;
      if (call.empty() || edits[f.name].dropped.count(number) > 0) continue;
      std::optional<std::string> home = wp_file_name(p, call);
      if (!home || same_file_name(*home, f.name)) continue;
      // A file that could not be read is never written.
      if (scan.unreadable_named(*home)) continue;
      std::string target = name_of(*home);
      const ScannedFile* t = scan.file_named(target);
      if (t != nullptr && over_capacity(p, static_cast<std::int64_t>(t->content.size()))) continue;
      std::string text(f.lines[i].text);
      Edit& into = edits[target];
      auto& calls = where[target];
      auto on_file = calls.find(call);
      Ranking r = on_file == calls.end() ? Ranking::kBetter : rank(text, text_at(target, on_file->second));
      if (r == Ranking::kCannotTell) {
        std::string at = on_file->second > 0 ? ":" + std::to_string(on_file->second) : "";
        keep_both(f.name, number, call, concat({"the line of ", target, at}));
        continue;
      }
      edits[f.name].dropped.insert(number);
      if (on_file == calls.end()) {
        into.appended.push_back(text);
        into.receives = true;
        calls[call] = -static_cast<int>(into.appended.size());
        note(f.name, number, "moved", "would move", concat({call, "to ", target}));
      } else if (r != Ranking::kNotBetter) {
        if (on_file->second < 0) {
          into.appended[static_cast<std::size_t>(-1 - on_file->second)] = text;
        } else {
          into.replaced[on_file->second] = text;
        }
        into.receives = true;
        std::string at = on_file->second > 0 ? ":" + std::to_string(on_file->second) : "";
        note(f.name, number, "moved", "would move",
             concat({call, "over the ", r == Ranking::kNewer ? "older" : "flawed", " line of ", target, at}));
      } else {
        note(f.name, number, "dropped", "would drop",
             concat(
                 {call, "(", target,
                  flawed(text) ? " holds it without a problem of its own)" : " holds it as new or newer)"}));
      }
    }
  }

  void add_last_line_ends() {
    for (const ScannedFile& f : scan.files) {
      if (f.lines.empty() || !f.lines.back().ends_at_file_end()) continue;
      if (edits[f.name].dropped.count(f.lines.back().number) > 0) continue;
      edits[f.name].end_added = true;
      note(f.name, f.lines.back().number, "added", "would add", "the last line's CR LF");
    }
  }

  void make() {
    // Every file's duplicates first, so that a moved line meets the one
    // line its callsign keeps in its own file.
    for (const ScannedFile& f : scan.files) drop_duplicates(f);
    for (const ScannedFile& f : scan.files) move_misplaced(f);
    add_last_line_ends();
    for (const std::string& tmp : scan.temporaries)
      note(tmp, 1, "removed", "would remove", "the temporary file");
  }
};

void back_up(Program& p, const std::string& dir, const Plan& plan) {
  for (const auto& [name, edit] : plan.edits) {
    const ScannedFile* f = plan.scan.file_named(name);
    if (edit.empty() || f == nullptr) continue;
    replace_file(p.fs, backup_name(p, dir, name), f->content);
  }
}

// Writes the plan, each file all or nothing: first the files that receive
// moved lines (keeping what moves away from them), then every changed file
// as it is to be, each step made durable before the next begins. The first
// step that could not write all raises its failure (p.job_end tells it).
void carry_out(Program& p, const Plan& plan) {
  for (const auto& [name, edit] : plan.edits) {
    if (!edit.receives) continue;
    const ScannedFile* f = plan.scan.file_named(name);
    WpFile file(p.wp_files, name);
    if (f == nullptr) {
      file.replace_as_entry(content_after(nullptr, edit, true));
    } else {
      file.replace(content_after(f, edit, true));
    }
  }
  write_file_work(p);
  for (const auto& [name, edit] : plan.edits) {
    const ScannedFile* f = plan.scan.file_named(name);
    if (edit.empty() || f == nullptr || (edit.receives && edit.dropped.empty())) continue;
    WpFile(p.wp_files, name).replace(content_after(f, edit, false));
  }
  write_file_work(p);
  for (const std::string& tmp : plan.scan.temporaries) remove_temporary(p.fs, tmp);
}

// Why the repair stopped at failure |f|, one line each: every WP file that
// stays as it was and every directory not made durable, else |f|.
std::vector<std::string> stopped_by(const Program& p, const Failure& f) {
  std::vector<std::string> lines;
  for (const HeldFiles::Unwritten& u : p.job_end.unwritten)
    lines.push_back("the repair stopped: " + failure_text(u.failure) + ": " + u.name + " stays as it was");
  for (const Failure& d : p.job_end.unsynced)
    lines.push_back("the repair stopped: " + failure_text(d) +
                    ": the WP files written there are not yet safe from a power cut");
  if (!lines.empty()) return lines;
  if (f.call == Call::kRemove && is_temporary_name(f.file))
    return {"a temporary file stays: " + failure_text(f)};
  return {"the repair stopped: " + failure_text(f)};
}

// Where a report's lines go: standard output, or the run's lines.
using Say = std::function<void(const std::string&)>;

void print_problems(const Say& say, const Scan& scan) {
  for (const Problem& problem : scan.problems)
    say(problem.file + ":" + std::to_string(problem.line) + ": " + problem.what);
  say("plovan-wp: check: " + std::to_string(scan.problems.size()) +
      (scan.problems.size() == 1 ? " problem" : " problems") + " in " + std::to_string(scan.files.size()) +
      " WP files");
}

void print_unresolved(const Say& say, const Plan& plan) {
  for (const Change& left : plan.unresolved)
    say(left.file + ":" + std::to_string(left.line) + ": " + left.would);
}

// A WP file that could not be read was not checked (nor repaired).
void fail_on_unreadable(const Scan& scan) {
  if (scan.unreadable.empty()) return;
  std::string names;
  for (const std::string& name : scan.unreadable) names += (names.empty() ? "" : ", ") + name;
  throw CommandFailure{kCheckFailed, "check: cannot read " + names + " (left as it is)"};
}

void check_fix_options(const Args& args) {
  if ((args.flag("--dry-run") || args.value("--backup")) && !args.flag("--fix"))
    throw usage_failure("--dry-run and --backup go with --fix");
  bool run_option =
      args.flag("--quiet") || args.value("--log") || args.flag("--no-wait") || args.value("--wait");
  if (run_option && (!args.flag("--fix") || args.flag("--dry-run")))
    throw usage_failure("--quiet, --log, --no-wait and --wait go with --fix");
}

// The lookup file PARMS.ZQ names is the station's too: a missing or empty
// one is said, as a problem, since every import would reject its home
// boards. A PARMS.ZQ that names none is one of a WP directory alone.
bool lookup_file_problem(Context& c) {
  if (c.p.H_LOOKUP_FILE.empty()) return false;
  std::optional<std::string> why = unusable_lookup_file(c.p);
  if (why) c.out << "plovan-wp: check: " << c.shown(*why) << "\n";
  return why.has_value();
}

// check --fix: a job as every other, run through the job runner (the lock
// and its waiting, the stop signals, the log), its report the run's lines.
int fix(Context& c, const Args& args, const std::optional<std::string>& backup) {
  RunOptions options = take_run_options(args);
  options.own_command = true;
  std::optional<Scan> scan;
  std::size_t changes = 0;
  std::size_t left = 0;
  bool stopped = false;
  auto job = [&](Program& p) {
    const Say say = [&](const std::string& line) { c.transcript.line(line); };
    // Under the lock, so that no run writes between the reading and the
    // repair; the temporaries a killed run left are the plan's to remove,
    // each reported.
    begin_file_work(p, false);
    scan = scan_wp_directory(p);
    print_problems(say, *scan);
    Plan plan{p, *scan, {}, {}, {}, {}};
    plan.make();
    changes = plan.changes.size();
    try {
      if (backup) back_up(p, *backup, plan);
      carry_out(p, plan);
    } catch (const Failure& f) {
      // Every WP file is as it was or as repaired: the count is what the
      // disk holds now, not what was planned.
      for (const std::string& line : stopped_by(p, f)) c.err << "plovan-wp: " << c.shown(line) << "\n";
      p.job_end = {};  // told here
      stopped = true;
    }
    if (!stopped) {
      for (const Change& change : plan.changes)
        say(change.file + ":" + std::to_string(change.line) + ": " + change.done);
      print_unresolved(say, plan);
    }
    left = scan_wp_directory(p, false, false).problems.size();
  };
  int status = run_job(c, options, "check --fix", job, [&](const std::string&) {
    std::string count = std::to_string(changes);
    return (stopped ? "stopped before its " + count + " changes were all made; " : count + " changes; ") +
           std::to_string(left) + " problems left";
  });
  if (status != kRunDone) return status;
  if (stopped) return kCheckFailed;
  bool lookup_bad = lookup_file_problem(c);
  fail_on_unreadable(*scan);
  return left == 0 && !lookup_bad ? 0 : 1;
}

int check(Context& c, const Args& args) {
  bool fix_it = args.flag("--fix");
  bool dry_run = args.flag("--dry-run");
  std::optional<std::string> backup = args.value("--backup");
  c.load_parameters(kCheckFailed);
  c.require_wp_directory(fix_it && !dry_run);
  if (fix_it && !dry_run) return fix(c, args, backup);
  Program& p = c.p;
  const Say say = [&](const std::string& line) { c.out << c.shown(line) << "\n"; };
  // Held for the scan when free, so that no run starts writing its
  // temporaries meanwhile; when another run holds it, the temporaries
  // are that run's own, not left by an interrupted write.
  std::unique_ptr<DirectoryLock> lock = p.fs.lock_directory_of(p.ZQWPAG_DIR, false);
  if (!lock)
    c.err << "plovan-wp: check: another run is writing the WP directory; its temporary files are not "
             "reported\n";
  Scan scan = scan_wp_directory(p, !lock, dry_run);
  print_problems(say, scan);
  if (dry_run) {
    Plan plan{p, scan, {}, {}, {}, {}};
    plan.make();
    for (const Change& change : plan.changes)
      say(change.file + ":" + std::to_string(change.line) + ": " + change.would);
    print_unresolved(say, plan);
  }
  bool lookup_bad = lookup_file_problem(c);
  fail_on_unreadable(scan);
  return scan.problems.empty() && !lookup_bad ? 0 : 1;
}

}  // namespace

extern const Command check_command{
    .name = "check",
    .summary = "report every problem of the WP files as FILE:LINE: what; --fix repairs",
    .options = with_run_options({
        {"--fix", nullptr, "repair what needs no guessing (below)", "[--fix [--dry-run] [--backup DIR]]"},
        {"--dry-run", nullptr, "report the repairs without making them", ""},
        {"--backup", "DIR", "copy every WP file to DIR before changing it", ""},
    }),
    .help =
        "Reads every WP file as the merge reads it and reports each problem as\n"
        "FILE:LINE: what, then a count: a line that does not begin with C~ (or\n"
        "follows a Ctrl-Z); a line the merge rejects, with the reason; a field tag\n"
        "that is none of C~ Q~ O~ E~ N~ Z~ L~, or fields out of their order; a\n"
        "line without its CR LF (a lone CR or LF ends a line); a callsign in a WP file the naming rule does "
        "not "
        "give it (its own\n"
        "file is named); a callsign on more than one line; a file longer than\n"
        "WP_FILE_SIZE; an O~ date that is not six digits; a Q~ value without a\n"
        "hierarchical address; control bytes; a temporary file left by an\n"
        "interrupted write; a file ending in .WP that the naming rule cannot give;\n"
        "a WP file that is a symbolic link (a job that changes it makes it a\n"
        "regular file); a WP file's name on a directory, FIFO or device; a\n"
        "temporary file's name on a directory (a job then writes under the next\n"
        "free name, NAME.1.~TMP and on); or a WP file that cannot be read. While another run holds the WP "
        "directory, its\n"
        "temporary files are its own: they are passed over, as standard error says.\n"
        "The lookup file H_LOOKUP_FILE names, missing, empty or unreadable, is said\n"
        "after the count, as a problem.\n"
        "--fix repairs what needs no guessing, under the WP directory's lock: of\n"
        "one callsign's lines the better stays: one without a problem of its own\n"
        "(a line the merge rejects, a date not six digits, no hierarchical\n"
        "address) over one with, else the newer (the first of equals); when both\n"
        "have one, both stay and are reported as kept. A line in the wrong file\n"
        "moves to its own by the same rule; a missing last line end is added;\n"
        "leftover temporary files are removed. A WP file that cannot be read is\n"
        "never written. Every change is reported and written all or nothing; when a\n"
        "WP file cannot be written, standard error names each, and the summary\n"
        "counts the problems the disk then holds. --fix runs as a run does: the\n"
        "run's options below go with it, a stop signal ends it between two files,\n"
        "and the exit status 3 and 128 + a signal's number are a run's.\n"
        "Exit status: 0 no problem (left), 1 problems (left), 2 PARMS.ZQ or a WP\n"
        "file cannot be read, or a repair failed.\n",
    .run = check,
    .check = check_fix_options};

}  // namespace plovan::wp
