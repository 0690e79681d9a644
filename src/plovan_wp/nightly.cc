// plovan-wp nightly: the station's nightly steps from NIGHTLY.WP, one
// plovan-wp command line a line, run in order under one log; the first step
// that fails ends the night with its status.
#include <fstream>
#include <streambuf>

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
};

// What a step writes on one stream: each line goes on to |out| (unless it
// is null) as it comes, and with its time by |clock| to |log| (unless it is
// null).
class LineTee : public std::streambuf {
 public:
  LineTee(std::ostream* out, std::ostream* log, const Clock& clock) : out_(out), log_(log), clock_(clock) {}
  ~LineTee() override { finish(); }
  LineTee(const LineTee&) = delete;
  LineTee& operator=(const LineTee&) = delete;

  /// Writes out a last line that has no line end.
  void finish() {
    if (!line_.empty()) write_line();
  }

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

 private:
  void write_line() {
    if (out_ != nullptr) *out_ << line_ << '\n' << std::flush;
    if (log_ != nullptr) *log_ << iso_time_now(clock_) << ' ' << line_ << '\n' << std::flush;
    line_.clear();
  }
  std::ostream* out_;
  std::ostream* log_;
  const Clock& clock_;
  std::string line_;
};

std::vector<Step> read_steps(Context& c, const std::string& name) {
  std::string content;
  try {
    content = c.p.fs.open(name, OpenMode::kRead)->read_all();
  } catch (const Failure& f) {
    throw CommandFailure{1, name + " cannot be read: " + failure_text(f)};
  }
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
    std::optional<std::vector<std::string>> words;
    try {
      words = nightly_words(line);
    } catch (const NightlyLineError& e) {
      throw usage_failure(name + ":" + std::to_string(number) + ": " + e.message);
    }
    if (!words) continue;
    // The line may begin with the program's name, as in a crontab.
    if ((*words)[0] == "plovan-wp") words->erase(words->begin());
    const std::string where = name + ":" + std::to_string(number) + ": ";
    std::size_t k = 0;
    for (; k < words->size() && (*words)[k].starts_with("-"); ++k)
      if ((*words)[k].starts_with("-C"))
        throw usage_failure(where + "-C: the steps run in the station's directory");
    if (k == words->size()) throw usage_failure(where + "no command");
    if ((*words)[k] == "nightly") throw usage_failure(where + "nightly within nightly");
    steps.push_back({number, line, std::move(*words)});
  }
  return steps;
}

int nightly(Context& c, const Args& args) {
  bool quiet = args.flag("--quiet");
  std::optional<std::string> log_name = args.value("--log");
  const std::vector<std::string>& operands = args.operands();
  const std::string name = operands.empty() ? kNightlyFile : operands[0];

  // Every line is read before the first step runs: a line that cannot be
  // taken runs nothing.
  std::vector<Step> steps = read_steps(c, name);
  std::ofstream log;
  if (log_name) {
    log.open(*log_name, std::ios::app | std::ios::binary);
    if (!log) throw CommandFailure{1, "cannot open the log file " + *log_name};
  }
  std::ostream* log_stream = log_name ? &log : nullptr;
  LineTee own(&c.out, log_stream, c.p.clock);
  std::ostream said(&own);

  for (const Step& step : steps) {
    said << "plovan-wp: nightly: " << name << ":" << step.line_number << ": " << step.line << '\n';
    int status = 0;
    {
      LineTee out(quiet ? nullptr : &c.out, log_stream, c.p.clock);
      LineTee err(&c.err, log_stream, c.p.clock);
      std::ostream step_out(&out);
      std::ostream step_err(&err);
      std::vector<std::string> words = step.words;
      if (c.raw) words.insert(words.begin(), "--raw");
      status = run_command_line(words, c.p.fs, c.p.clock, step_out, step_err,
                                [](const std::string&) { return false; });
    }
    if (status != 0) {
      said << "plovan-wp: nightly: " << name << ":" << step.line_number << " ended with status " << status
           << "; the steps after it are not run\n";
      return status;
    }
  }
  said << "plovan-wp: nightly: " << name << ": " << steps.size() << (steps.size() == 1 ? " step" : " steps")
       << " done\n";
  return 0;
}

}  // namespace

extern const Command nightly_command{
    .name = "nightly",
    .summary = "run the station's nightly steps from NIGHTLY.WP under one log",
    .options =
        {
            {"--quiet", nullptr, "write only the lines of nightly itself on standard output"},
            {"--log", "FILE", "append every line, with its time, to FILE"},
        },
    .operands = "[STEPS]",
    .most = 1,
    .help =
        "Runs the lines of STEPS (NIGHTLY.WP in the station's directory without it)\n"
        "in order: one plovan-wp command line a line, the words after plovan-wp\n"
        "(or with it), split as a shell splits a simple command line ('...', \"...\"\n"
        "and \\ as there) but never given to one; blank lines and # comments are\n"
        "passed over. Each step's lines go to standard output (standard error\n"
        "for its messages), and with --log every line, with its time, to FILE;\n"
        "--quiet leaves on standard output only the lines of nightly itself.\n"
        "The first step that ends with a status other than 0 ends the night with\n"
        "that status; the steps after it are not run. A line that cannot be split\n"
        "without a shell's help ($ ` | & ; < > ( ) * ? [ unquoted), -C, or\n"
        "nightly itself runs no step at all: status 64.\n",
    .run = nightly};

}  // namespace plovan::wp
