// plovan-wp nightly: the station's nightly steps from NIGHTLY.WP, one
// plovan-wp command line a line, run in order under one log; the first step
// that fails ends the night with its status.
#include <malloc.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <streambuf>

#include "exchange/export_lines.h"
#include "plovan_wp/command.h"
#include "plovan_wp/command_line.h"
#include "plovan_wp/nightly_line.h"
#include "plovan_wp/transcript.h"

namespace plovan::wp {

namespace {

constexpr const char* kNightlyFile = "NIGHTLY.WP";

struct Step {
  int line_number;
  std::string line;  // as written, for the log
  std::vector<std::string> words;
  bool may_fail = false;       // "-" before it: the night goes on after its failure
  bool quiet = false;          // its --quiet: only its summary on standard output, all in the log
  std::size_t command_at = 0;  // where its command's name is in |words|
};

// What a step writes on one stream: each line goes on to |out| (unless it
// is null) as it comes, and with its time by |clock| to |log| (unless it is
// null). With |last_only| only the last line goes to |out|, at the end. A
// "Rejected" line without a C~ field is logged with the one of its entry's
// "Checking" line, so that the log names every station rejected.
class LineTee : public std::streambuf {
 public:
  LineTee(std::ostream* out, std::ostream* log, const Clock& clock, bool last_only = false)
      : out_(out), log_(log), clock_(clock), last_only_(last_only) {}
  ~LineTee() override { finish(); }
  LineTee(const LineTee&) = delete;
  LineTee& operator=(const LineTee&) = delete;

  /// Writes out a last line that has no line end, and the held last line.
  void finish() {
    if (!line_.empty()) write_line();
    if (last_only_ && out_ != nullptr && !last_.empty()) *out_ << last_ << '\n' << std::flush;
    last_only_ = false;
  }
  /// The last line written.
  const std::string& last() const { return last_; }

 protected:
  int_type overflow(int_type ch) override {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    if (traits_type::to_char_type(ch) == '\n') {
      write_line();
    } else {
      line_ += traits_type::to_char_type(ch);
    }
    return ch;
  }
  // What a step writes comes a line or more at a time.
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::string_view text(s, static_cast<std::size_t>(n));
    for (std::size_t end; (end = text.find('\n')) != std::string_view::npos; text.remove_prefix(end + 1)) {
      line_ += text.substr(0, end);
      write_line();
    }
    line_ += text;
    return n;
  }

 private:
  void write_line() {
    if (out_ != nullptr && !last_only_) *out_ << line_ << '\n' << std::flush;
    if (log_ != nullptr) {
      *log_ << iso_time_now(clock_) << ' ' << line_;
      if (line_.starts_with("Rejected") && !checking_.empty() && line_.find("C~") == std::string::npos)
        *log_ << " (" << checking_ << ')';
      *log_ << '\n' << std::flush;
    }
    // Each entry's lines begin with an empty line, then "Checking" and its C~ field.
    if (line_.empty()) checking_.clear();
    if (line_.starts_with("Checking ")) checking_ = line_.substr(9);
    last_ = std::move(line_);
    line_.clear();
  }
  std::ostream* out_;
  std::ostream* log_;
  const Clock& clock_;
  bool last_only_;
  std::string line_;
  std::string last_;
  std::string checking_;  // the station of the last "Checking" line
};

bool is_command(std::string_view name) {
  return std::any_of(commands().begin(), commands().end(), [&](const Command* c) { return name == c->name; });
}

// The step of one line of NIGHTLY.WP, or nothing for a blank or comment
// line; what makes it no step is added to |faults| as NAME:N: what.
std::optional<Step> step_of(const std::string& name, int number, const std::string& line,
                            std::vector<std::string>& faults) {
  const std::string where = name + ":" + std::to_string(number) + ": ";
  std::optional<std::vector<std::string>> words;
  try {
    words = nightly_words(line);
  } catch (const NightlyLineError& e) {
    faults.push_back(where + e.message);
    return std::nullopt;
  }
  if (!words) return std::nullopt;
  Step step{number, line, std::move(*words)};
  std::vector<std::string>& w = step.words;
  // "-" before a step, alone or glued to its command: its failure does not
  // end the night.
  if (w[0] == "-") {
    step.may_fail = true;
    w.erase(w.begin());
  } else if (w[0].size() > 1 && w[0][0] == '-' && is_command(std::string_view(w[0]).substr(1))) {
    step.may_fail = true;
    w[0].erase(0, 1);
  }
  // The line may begin with the program's name, as in a crontab.
  if (!w.empty() && w[0] == "plovan-wp") w.erase(w.begin());
  std::size_t k = 0;
  for (; k < w.size() && w[k].starts_with("-"); ++k) {
    if (w[k].starts_with("-C")) {
      faults.push_back(where + "-C: the steps run in the station's directory");
      return std::nullopt;
    }
  }
  if (k == w.size()) {
    faults.push_back(where + "no command");
    return std::nullopt;
  }
  step.command_at = k;
  if (w[k] == "nightly") {
    faults.push_back(where + "nightly within nightly");
    return std::nullopt;
  }
  if (std::optional<std::string> fault = command_line_fault(w)) {
    faults.push_back(where + fault->substr(0, fault->find('\n')));
    return std::nullopt;
  }
  // A step's --quiet quiets standard output only: the log keeps its lines.
  auto dashes = std::find(w.begin() + static_cast<std::ptrdiff_t>(k), w.end(), "--");
  auto quiet = std::find(w.begin() + static_cast<std::ptrdiff_t>(k), dashes, "--quiet");
  if (quiet != dashes) {
    step.quiet = true;
    w.erase(std::remove(w.begin() + static_cast<std::ptrdiff_t>(k), dashes, "--quiet"), dashes);
  }
  return step;
}

// Every step of |content|; every line that cannot be taken in |faults|.
std::vector<Step> steps_of(const std::string& name, const std::string& content,
                           std::vector<std::string>& faults) {
  std::vector<Step> steps;
  int number = 0;
  std::size_t at = 0;
  while (at < content.size()) {
    std::size_t end = content.find('\n', at);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(at, end - at);
    at = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (std::optional<Step> step = step_of(name, number, line, faults)) steps.push_back(std::move(*step));
  }
  return steps;
}

// What the steps' summary lines count, for the night's own.
struct NightCounts {
  std::int64_t run = 0;
  std::int64_t failed = 0;
  std::map<std::string, std::int64_t> filed;  // added, replaced, unchanged, rejected, passed over
  std::int64_t replies = 0;
  std::vector<std::pair<std::string, std::int64_t>> sent;  // each neighbour's lines, in the steps' order

  // "N word" in a summary line, 0 when it is not there.
  static std::int64_t count_before(const std::string& line, const std::string& words) {
    std::size_t at = line.find(" " + words);
    if (at == std::string::npos) return 0;
    std::size_t start = line.find_last_not_of("0123456789", at - 1);
    start = start == std::string::npos ? 0 : start + 1;
    return start < at ? std::stoll(line.substr(start, at - start)) : 0;
  }

  void take(const Step& step, const std::string& summary) {
    if (!summary.starts_with("plovan-wp: ")) return;
    for (const char* what : {"added", "replaced", "unchanged", "rejected", "passed over"})
      filed[what] += count_before(summary, what);
    replies += count_before(summary, "replies written");
    const std::vector<std::string>& w = step.words;
    if (w.empty() || std::find(w.begin(), w.end(), "export") == w.end()) return;
    std::int64_t lines = count_before(summary, "entries") + count_before(summary, "entry");
    // The neighbour: the board of --message, else the state or the file.
    std::string to;
    for (std::size_t i = 0; i + 1 < w.size(); ++i) {
      std::string_view word = w[i];
      if (word == "--message") to = w[i + 1].substr(w[i + 1].find('@') + 1);
      if (to.empty() && (word == "--changed" || word == "-o")) to = w[i + 1];
    }
    if (!to.empty()) sent.emplace_back(to, lines);
  }
};

// The night's one summary line.
std::string night_summary(const std::string& name, const NightCounts& n) {
  std::string out = "plovan-wp: nightly: " + name + ": " + std::to_string(n.run) +
                    (n.run == 1 ? " step run, " : " steps run, ") + std::to_string(n.failed) + " failed";
  std::string filed;
  for (const char* what : {"added", "replaced", "unchanged", "rejected", "passed over"}) {
    auto it = n.filed.find(what);
    filed += (filed.empty() ? "" : ", ") + std::to_string(it == n.filed.end() ? 0 : it->second) + " " + what;
  }
  out += "; " + filed + "; " + std::to_string(n.replies) + " replies written";
  for (const auto& [to, lines] : n.sent) out += "; " + std::to_string(lines) + " lines sent to " + to;
  return out;
}

// Opens the log |name| for appending; a missing directory of it is made,
// and said. A log that cannot be opened ends the night before its first
// step, saying what to do.
void open_log(Context& c, const std::string& name, std::ofstream& log, std::string& made) {
  std::filesystem::path dir = std::filesystem::path(name).parent_path();
  std::error_code ec;
  if (!dir.empty() && !std::filesystem::exists(dir, ec)) {
    if (std::filesystem::create_directory(dir, ec)) {
      made = "plovan-wp: nightly: made the log directory " + dir.string();
      c.err << made << '\n';
    }
  }
  log.open(name, std::ios::app | std::ios::binary);
  if (!log)
    throw CommandFailure{1, "nightly: cannot open the log file " + name + ": make its directory (mkdir -p " +
                                (dir.empty() ? std::string(".") : dir.string()) +
                                ") and give it to the user the night runs as (chown)"};
}

int nightly(Context& c, const Args& args) {
  bool quiet = args.flag("--quiet");
  bool check_only = args.flag("--check");
  std::optional<std::string> log_name = args.value("--log");
  const std::vector<std::string>& operands = args.operands();
  const std::string name = operands.empty() ? kNightlyFile : operands[0];

  std::ofstream log;
  std::string made;
  if (log_name && !check_only) open_log(c, *log_name, log, made);
  std::ostream* log_stream = log_name && !check_only ? &log : nullptr;
  LineTee own(&c.out, log_stream, c.p.clock);
  std::ostream said(&own);
  LineTee own_err(&c.err, log_stream, c.p.clock);
  std::ostream said_err(&own_err);
  if (log_stream != nullptr && !made.empty()) *log_stream << iso_time_now(c.p.clock) << ' ' << made << '\n';

  std::string content;
  try {
    content = c.p.fs.open(name, OpenMode::kRead)->read_all();
  } catch (const Failure& f) {
    said_err
        << "plovan-wp: nightly: " << name << " cannot be read: " << failure_text(f)
        << "; make it in the station's directory (plovan-wp init writes one) and give it to the user the "
           "night runs as\n";
    return 1;
  }
  // Every line is checked (the command, its options and their values)
  // before the first step runs: a line that cannot be taken runs nothing.
  std::vector<std::string> faults;
  std::vector<Step> steps = steps_of(name, content, faults);
  for (const std::string& fault : faults) said_err << "plovan-wp: nightly: " << fault << '\n';
  if (!faults.empty()) {
    said_err << "plovan-wp: nightly: " << name << ": " << faults.size()
             << (faults.size() == 1 ? " line cannot be run" : " lines cannot be run")
             << "; no step was run\n";
    return kUsageStatus;
  }
  if (check_only) {
    said << "plovan-wp: nightly --check: " << name << ": " << steps.size()
         << (steps.size() == 1 ? " step" : " steps") << " can be run\n";
    return 0;
  }

  // The steps take and free buffers of megabytes one after the other (a
  // neighbour's ledger, its TO-file, the night's lines): the allocator keeps
  // what a step frees for the next instead of handing it back to the system
  // and having every page of it faulted in and cleared again.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  NightCounts counts;
  int night_status = 0;
  ExportMemo exports;  // each export after the first weighs again only the WP files that changed
  HierMemoPtr lookup = new_hier_memo();
  for (const Step& step : steps) {
    said << "plovan-wp: nightly: " << name << ":" << step.line_number << ": " << step.line << '\n';
    int status = 0;
    {
      LineTee out(quiet ? nullptr : &c.out, log_stream, c.p.clock, step.quiet);
      LineTee err(&c.err, log_stream, c.p.clock);
      std::ostream step_out(&out);
      std::ostream step_err(&err);
      std::vector<std::string> words = step.words;
      // A quiet step of a night without a log keeps its own --quiet: its
      // lines before the summary would go nowhere.
      if (step.quiet && log_stream == nullptr)
        words.insert(words.begin() + static_cast<std::ptrdiff_t>(step.command_at) + 1, "--quiet");
      if (c.raw) words.insert(words.begin(), "--raw");
      status = run_command_line(
          words, c.p.fs, c.p.clock, step_out, step_err, [](const std::string&) { return false; },
          StepsKept{&exports, &lookup});
      out.finish();
      counts.take(step, out.last());
    }
    ++counts.run;
    if (status == 0) continue;
    ++counts.failed;
    if (night_status == 0) night_status = status;
    if (step.may_fail) {
      said << "plovan-wp: nightly: " << name << ":" << step.line_number << " ended with status " << status
           << "; the night goes on\n";
      continue;
    }
    said << "plovan-wp: nightly: " << name << ":" << step.line_number << " ended with status " << status
         << "; the steps after it are not run\n";
    break;
  }
  said << night_summary(name, counts) << '\n';
  return night_status;
}

}  // namespace

extern const Command nightly_command{
    .name = "nightly",
    .summary = "run the station's nightly steps from NIGHTLY.WP under one log",
    .options =
        {
            {"--check", nullptr, "check every line (its command, options and their values) and run nothing"},
            {"--quiet", nullptr, "write only the lines of nightly itself on standard output"},
            {"--log", "FILE", "append every line, with its time, to FILE (its directory made when missing)"},
        },
    .operands = "[STEPS]",
    .most = 1,
    .help =
        "Runs the lines of STEPS (NIGHTLY.WP in the station's directory without it)\n"
        "in order: one plovan-wp command line a line, the words after plovan-wp\n"
        "(or with it), split as a shell splits a simple command line ('...', \"...\"\n"
        "and \\ as there) but never given to one; blank lines and # comments are\n"
        "passed over. Every line is checked before the first step runs: its\n"
        "command, its options and their values; a line that cannot be taken (one\n"
        "a shell would be needed for: $ ` | & ; < > ( ) * ? [ unquoted; -C;\n"
        "nightly itself; an unknown command or option) is named with what is\n"
        "wrong, every one of them, and no step runs: status 64. --check does only\n"
        "that.\n"
        "Each step's lines go to standard output (standard error for its\n"
        "messages), and with --log every line, with its time, to FILE: a step's\n"
        "own --quiet leaves only its summary on standard output but every line\n"
        "in the log, so the log names every station rejected or passed over, with\n"
        "its reason; --quiet leaves on standard output only the lines of nightly\n"
        "itself.\n"
        "A step that ends with a status other than 0 ends the night with that\n"
        "status; a line beginning with - (\"- export ...\" or \"-export ...\") is a\n"
        "step whose failure is logged while the night goes on, and the night's\n"
        "status is still that of its first failed step. The night ends with one\n"
        "line: steps run and failed; added, replaced, unchanged, rejected, passed\n"
        "over; replies written; the lines sent to each neighbour (by export -o).\n"
        "A NIGHTLY.WP that cannot be read, or a log that cannot be opened, ends\n"
        "the night before its first step: said on standard error, and in the log\n"
        "when it can be written, with what to do.\n",
    .run = nightly};

}  // namespace plovan::wp
