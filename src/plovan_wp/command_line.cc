/*
 * Turns a command line into one run of a command and an exit status. take_line sorts the words
 * into a TakenLine, or throws a LineFault, without touching any file. command_line_fault stops
 * there, while run_command_line goes on to change the directory, build a Context and call the
 * command's function. Both word a LineFault through usage_line, so the check and the run give the
 * same text. What the command itself throws is turned into a line on the error stream and a status
 * at the end.
 */
#include "plovan_wp/command_line.h"

#include <new>
#include <optional>

#include "platform/stop_signal.h"
#include "plovan_wp/command.h"

namespace plovan::wp {

namespace {

constexpr const char* kUsage = "usage: plovan-wp [-C DIR] [--raw] COMMAND [ARGS]";

const Command* find_command(const std::string& name) {
  for (const Command* command : commands())
    if (name == command->name) return command;
  return nullptr;
}

void list_commands(std::ostream& out) {
  out << kUsage << "\n"
      << "The command-line companion of plovan: works on the white-pages database\n"
      << "that PARMS.ZQ in the current directory (or in DIR) describes.\n\n"
      << "Commands:\n";
  for (const Command* command : commands()) {
    std::string name = command->name;
    // Pads the name to a fixed column. A name must stay under 16 characters to keep a blank before
    // its summary, and resize would cut one longer than 16.
    name.resize(16, ' ');
    out << "  " << name << command->summary << "\n";
  }
  out << "\nOptions:\n"
      << "  -C DIR        work in DIR instead of the current directory\n"
      << "  --raw         write the files' own bytes, not UTF-8 text\n"
      << "  --help        this list; plovan-wp help COMMAND explains one\n"
      << "  --version     the version\n";
}

// A command line that cannot be taken, and the command whose usage then
// follows (none: the program's).
struct LineFault {
  std::string message;
  const Command* command = nullptr;
};

// A command line as it is taken, before anything is read or run.
struct TakenLine {
  enum class What { kList, kVersion, kHelp, kRun } what = What::kRun;
  std::string directory;  // -C DIR
  bool raw = false;
  const Command* command = nullptr;  // for kHelp and kRun
  // Optional because Args can only be built from a command and its words; it stays empty for the
  // list, the version and the help.
  std::optional<Args> args;          // for kRun
};

// Throws a LineFault for what run_command_line answers with status 64.
TakenLine take_line(const std::vector<std::string>& words) {
  TakenLine line;
  std::size_t i = 0;
  // The first word that does not start with "-", or a lone "-", is the command's name. --help and
  // --version return at once, so the words after them are not looked at.
  for (; i < words.size() && words[i].size() > 1 && words[i][0] == '-'; ++i) {
    const std::string& w = words[i];
    if (w == "--help" || w == "-h") {
      line.what = TakenLine::What::kList;
      return line;
    }
    if (w == "--version") {
      line.what = TakenLine::What::kVersion;
      return line;
    }
    if (w == "--raw") {
      line.raw = true;
    } else if (w == "-C") {
      // Steps onto the directory's word, which the loop would otherwise read as an option or the
      // command. When -C is given again, the later directory replaces the earlier.
      if (++i == words.size()) throw LineFault{"-C needs a directory"};
      line.directory = words[i];
    } else if (w.starts_with("-C")) {
      line.directory = w.substr(2);
    } else {
      throw LineFault{"unknown option " + w};
    }
  }
  if (i == words.size()) throw LineFault{"no command given"};
  const std::string& name = words[i++];
  std::vector<std::string> rest(words.begin() + static_cast<std::ptrdiff_t>(i), words.end());

  // Taken before the table is searched, so a command of the table could not be reached under this
  // name.
  if (name == "help") {
    if (rest.empty()) {
      line.what = TakenLine::What::kList;
      return line;
    }
    line.command = find_command(rest[0]);
    if (line.command == nullptr || rest.size() > 1) throw LineFault{"no command " + rest[0]};
    line.what = TakenLine::What::kHelp;
    return line;
  }
  line.command = find_command(name);
  if (line.command == nullptr) throw LineFault{"no command " + name + " (plovan-wp --help lists them)"};
  // --help before "--" is the command's help, whatever else the line holds.
  for (const std::string& w : rest) {
    if (w == "--") break;
    if (w == "--help") {
      line.what = TakenLine::What::kHelp;
      return line;
    }
  }
  try {
    // Built only after the search for --help, so "stats --help --bogus" gives the help although
    // --bogus is unknown.
    line.args.emplace(*line.command, rest);
  } catch (const CommandFailure& f) {
    // Adds the command to the message, so that its own usage line follows and not the program's.
    throw LineFault{f.message, line.command};
  }
  // --raw counts on either side of the command's name: "--raw stats" and "stats --raw" do the
  // same.
  line.raw = line.raw || line.args->flag("--raw");
  return line;
}

std::string usage_line(const Command* command) {
  return command != nullptr ? "usage: plovan-wp " + command_usage(*command) : kUsage;
}

int usage_error(std::ostream& err, const std::string& message, const Command* command) {
  err << "plovan-wp: " << message << "\n" << usage_line(command) << "\n";
  return kUsageStatus;
}

}  // namespace

std::optional<std::string> command_line_fault(const std::vector<std::string>& words) {
  try {
    take_line(words);
  } catch (const LineFault& f) {
    // The text has no "plovan-wp: " before it and no line end after it; usage_error adds both when
    // the line is run.
    return f.message + "\n" + usage_line(f.command);
  }
  return std::nullopt;
}

int run_command_line(const std::vector<std::string>& words, FileSystem& fs, const Clock& clock,
                     std::ostream& out, std::ostream& err,
                     const std::function<bool(const std::string&)>& change_dir, const StepsKept& kept) {
  TakenLine line;
  try {
    line = take_line(words);
  } catch (const LineFault& f) {
    return usage_error(err, f.message, f.command);
  }
  // The list, the version and the help are answered before -C is acted on, so they work even when
  // its directory does not exist.
  switch (line.what) {
    case TakenLine::What::kList:
      list_commands(out);
      return 0;
    case TakenLine::What::kVersion:
      out << "plovan-wp " << PLOVAN_VERSION << "\n";
      return 0;
    case TakenLine::What::kHelp:
      out << "usage: plovan-wp " << command_usage(*line.command) << "\n\n" << command_help(*line.command);
      return 0;
    case TakenLine::What::kRun:
      break;
  }
  if (!line.directory.empty() && !change_dir(line.directory)) {
    // Not a bad command line: the directory named is not there to work in.
    err << "plovan-wp: cannot work in the directory " << line.directory
        << " (it does not exist or cannot be entered)\n";
    return 1;
  }

  Context c(fs, clock, out, err);
  c.raw = line.raw;
  c.exports = kept.exports;
  // The lookup's answers go back to the night however the step ends.
  struct Lend {
    // Null when nothing was lent: no night, or a night whose memo pointer is still empty. The
    // Program then keeps its own memo and nothing is handed back.
    HierMemoPtr* from;
    HierMemoPtr& to;
    Lend(HierMemoPtr* f, HierMemoPtr& t) : from(f != nullptr && *f ? f : nullptr), to(t) {
      if (from != nullptr) std::swap(*from, to);
    }
    // Swaps the same two pointers again. lend is declared after c and so destroyed before it,
    // which means the Program is still alive when its memo is taken back.
    ~Lend() {
      if (from != nullptr) std::swap(*from, to);
    }
    // A copy would swap a second time when it is destroyed and undo the return.
    Lend(const Lend&) = delete;
    Lend& operator=(const Lend&) = delete;
  } lend(kept.lookup, c.p.hier_memo);
  // c and lend stand outside the try, so the handlers can still use c to show file names, and the
  // memo goes back after a throw as well.
  try {
    return line.command->run(c, *line.args);
  } catch (const CommandFailure& f) {
    // A command may refuse its words only once it runs; the answer then has the same form as for a
    // line refused before.
    if (f.status == kUsageStatus) return usage_error(err, f.message, line.command);
    err << "plovan-wp: " << f.message << "\n";
    return f.status;
  } catch (const Failure& f) {
    // A failure no command turned into its own message: still one line.
    err << "plovan-wp: " << c.shown(failure_text(f)) << "\n";
    return 1;
  } catch (const StopRequested& stop) {
    err << "plovan-wp: stopped by signal " << stop.signal_number << "\n";
    // Follows the shells' custom for a program ended by a signal: signal 2 gives 130, signal 15
    // gives 143.
    return 128 + stop.signal_number;
  } catch (const std::bad_alloc&) {
    err << "plovan-wp: " << numbered_error(error::kOutOfMemory) << "\n";
    return 1;
  }
}

}  // namespace plovan::wp
