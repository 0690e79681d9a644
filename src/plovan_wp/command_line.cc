/*
 * Turns the words after the program's name into one exit status. Options before the command are
 * read first, then the name is looked up in the table, and the words left over become the Args
 * that the command's run function takes apart. Help and version return before the directory is
 * changed or a Context is built, so they work without a database. The directory change comes ahead
 * of the Context, because the command's file names are meant relative to DIR. What a command
 * throws ends here: a UsageError as 64 with a usage line, a CommandFailure as its own status.
 */
#include "plovan_wp/command_line.h"

#include "plovan_wp/command.h"
#include "plovan_wp/run_job.h"

namespace plovan::wp {

namespace {

constexpr const char* kUsage = "usage: plovan-wp [-C DIR] [--raw] COMMAND [ARGS]";

// The match is exact, upper and lower case included; nullptr means no such command, and both
// callers test for it before use.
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
    // Pads the name so that the summaries line up: "export" gets ten blanks. A name has to stay
    // under 16 characters, or resize leaves no blank after it.
    name.resize(16, ' ');
    out << "  " << name << command->summary << "\n";
  }
  out << "\nOptions:\n"
      << "  -C DIR        work in DIR instead of the current directory\n"
      << "  --raw         write the files' own bytes, not UTF-8 text\n"
      << "  --help        this list; plovan-wp help COMMAND explains one\n"
      << "  --version     the version\n";
}

void explain(std::ostream& out, const Command& command) {
  out << "usage: plovan-wp " << command.usage << "\n\n" << command.help;
  if (command.run_options) out << "Options:\n" << kRunOptionsHelp;
}

int usage_error(std::ostream& err, const std::string& message, const Command* command) {
  err << "plovan-wp: " << message << "\n";
  if (command != nullptr) {
    err << "usage: plovan-wp " << command->usage << "\n";
  } else {
    err << kUsage << "\n";
  }
  return kUsageStatus;
}

}  // namespace

int run_command_line(const std::vector<std::string>& words, FileSystem& fs, std::ostream& out,
                     std::ostream& err, const std::function<bool(const std::string&)>& change_dir) {
  std::size_t i = 0;
  std::string directory;
  bool raw = false;
  // Stops at the first word that does not begin with "-"; a lone "-" stops it too.
  for (; i < words.size() && words[i].size() > 1 && words[i][0] == '-'; ++i) {
    const std::string& w = words[i];
    if (w == "--help" || w == "-h") {
      list_commands(out);
      return 0;
    }
    if (w == "--version") {
      out << "plovan-wp " << PLOVAN_VERSION << "\n";
      return 0;
    }
    if (w == "--raw") {
      raw = true;
    } else if (w == "-C") {
      // Steps on to the directory's word here, and the loop's own step then passes it.
      if (++i == words.size()) return usage_error(err, "-C needs a directory", nullptr);
      directory = words[i];
    } else if (w.starts_with("-C")) {
      directory = w.substr(2);
    } else {
      return usage_error(err, "unknown option " + w, nullptr);
    }
  }
  if (i == words.size()) return usage_error(err, "no command given", nullptr);
  const std::string& name = words[i++];
  std::vector<std::string> rest(words.begin() + static_cast<std::ptrdiff_t>(i), words.end());

  if (name == "help") {
    if (rest.empty()) {
      list_commands(out);
      return 0;
    }
    const Command* command = find_command(rest[0]);
    if (command == nullptr || rest.size() > 1) return usage_error(err, "no command " + rest[0], nullptr);
    explain(out, *command);
    return 0;
  }
  const Command* command = find_command(name);
  if (command == nullptr)
    return usage_error(err, "no command " + name + " (plovan-wp --help lists them)", nullptr);

  Args args(rest);
  if (args.flag("--help")) {
    explain(out, *command);
    return 0;
  }
  // The flag call stands first so that it runs even when --raw came before the command; otherwise
  // the word would stay in |args| and count as an unknown option.
  raw = args.flag("--raw") || raw;
  if (!directory.empty() && !change_dir(directory)) {
    // Not a bad command line: the directory named is not there to work in.
    err << "plovan-wp: cannot work in the directory " << directory
        << " (it does not exist or cannot be entered)\n";
    return 1;
  }

  Context c(fs, out, err);
  c.raw = raw;
  try {
    return command->run(c, args);
  } catch (const UsageError& e) {
    return usage_error(err, e.message, command);
  } catch (const CommandFailure& f) {
    err << "plovan-wp: " << f.message << "\n";
    return f.status;
  }
}

}  // namespace plovan::wp
