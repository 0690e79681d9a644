#pragma once
// What every plovan-wp command is made of: its entry in the command table,
// the words of its command line, and the station it works on (a Program on
// a console without a terminal, the file system, the output streams).

#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/error_text.h"
#include "platform/line_console.h"
#include "plovan_wp/transcript.h"
#include "shell/program.h"

namespace plovan::wp {

/// A command that cannot go on: its message goes to standard error as
/// "plovan-wp: MESSAGE" and the program ends with |status|. With
/// kUsageStatus it is a command line the program cannot take, and the
/// usage line follows.
struct CommandFailure {
  int status;
  std::string message;
};

inline constexpr int kUsageStatus = 64;

/// The failure of a command line the program cannot take, for |message|.
inline CommandFailure usage_failure(std::string message) { return {kUsageStatus, std::move(message)}; }

struct Command;
class ExportMemo;

/// The words after a command's name, held to its table: every option known
/// (--raw and --help are every command's), each value given and as its
/// option wants it, the operands as many as the command takes, and what
/// the command's own check wants of them together. Words after "--" are
/// operands whatever they look like.
class Args {
 public:
  /// Throws a usage failure for the first word the table does not take.
  Args(const Command& command, std::vector<std::string> words);
  /// True when |name| (such as "--quiet"), an option of the table, was given.
  bool flag(std::string_view name) const;
  /// The value of |name| given as "--name VALUE" or "--name=VALUE"; nothing
  /// when it was not given.
  std::optional<std::string> value(std::string_view name) const;
  const std::vector<std::string>& operands() const { return operands_; }

 private:
  const Command* command_;
  std::vector<std::pair<std::string, std::string>> given_;  // an option and its value
  std::vector<std::string> operands_;
  const std::string* find(std::string_view name) const;
};

/// Everything one command works on. The transcript comes first: the console
/// writes its lines into it.
struct Context {
  Context(FileSystem& fs, const Clock& clock, std::ostream& out_stream, std::ostream& err_stream);

  Transcript transcript;
  LineConsole console;
  Program p;
  std::ostream& out;
  std::ostream& err;
  bool raw = false;               // --raw: the files' own bytes instead of UTF-8 text
  ExportMemo* exports = nullptr;  // what a night's earlier exports weighed; none outside a night

  /// |bytes| as they are written out: the code page 437 characters in UTF-8,
  /// or the bytes themselves under --raw.
  std::string shown(std::string_view bytes) const;
  /// Reads PARMS.ZQ in the current directory. A missing or unreadable file
  /// is a CommandFailure with |status| naming the file and the directory.
  void load_parameters(int status);
  /// A WP directory (;ZQWPAG_DIR) that does not exist or cannot be read
  /// (and with |for_writing| written) is a CommandFailure with status 1
  /// naming it and its PARMS.ZQ line, so that no job starts on it.
  void require_wp_directory(bool for_writing);
  /// Hands every WP file the naming rule can give, in the order of their
  /// names, to |take| with its content. A file that cannot be read is named
  /// on standard error and passed over, so that one bad file does not hide
  /// the others; returns how many could not be read, for the command to
  /// fail on.
  [[nodiscard]] int read_wp_files(
      const std::function<void(const std::string& name, const std::string& content)>& take);
};

/// One option of a command's table: what its usage, its help and the
/// check of its command line say of it.
struct Option {
  const char* name;             // "--since"
  const char* value;            // the name of its value ("YYMMDD"); nullptr: a flag
  const char* help;             // its text in the help, wrapped there
  const char* usage = nullptr;  // its part of the usage line when not "[NAME VALUE]";
                                // "": said in the part of the option before it
  /// Throws a usage failure when |value| is not one the option takes.
  void (*check)(std::string_view name, const std::string& value) = nullptr;
};

/// One command of the table: its name, one line for the list of commands,
/// its options (their order is the usage's), its operands (the usage's last
/// part, and how many it takes), the help before the options, the function
/// that runs it and gives the exit status, and what its options and
/// operands must be together (a usage failure when they are not).
struct Command {
  const char* name;
  const char* summary;
  std::vector<Option> options;
  const char* operands = "";
  std::size_t least = 0;
  std::size_t most = 0;
  const char* help;
  int (*run)(Context& c, const Args& args);
  void (*check)(const Args& args) = nullptr;
};

/// The usage line of |command| after "plovan-wp ", from its table.
std::string command_usage(const Command& command);
/// The help of |command| after its usage line: its text, then its options
/// from the table.
std::string command_help(const Command& command);

/// The commands, in the order of the help (commands.cc).
const std::vector<const Command*>& commands();

/// The texts of |parts| one after the other.
std::string concat(std::initializer_list<std::string_view> parts);

/// Why the lookup file (H_LOOKUP_FILE) cannot complete a home board: it is
/// missing, empty (nothing but blanks, line ends and Ctrl-Z) or cannot be
/// read, said with what to do; nothing when it can. Nothing is made.
std::optional<std::string> unusable_lookup_file(Program& p);

/// The error with its number and text, as the messages name it ("error 53
/// (file not found)").
std::string numbered_error(int number);

/// A failure as the messages name it: the numbered error, the call and the
/// file ("error 61 (disk full) writing WP\0A.WP.~TMP").
std::string failure_text(const Failure& f);

}  // namespace plovan::wp
