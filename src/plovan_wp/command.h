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
#include <vector>

#include "platform/line_console.h"
#include "plovan_wp/filing_watch.h"
#include "plovan_wp/transcript.h"
#include "shell/program.h"

namespace plovan::wp {

/// A command line the program cannot take: the usage line follows on
/// standard error and the exit status is 64.
struct UsageError {
  std::string message;
};

/// A command that cannot go on: its message goes to standard error as
/// "plovan-wp: MESSAGE" and the program ends with |status|.
struct CommandFailure {
  int status;
  std::string message;
};

inline constexpr int kUsageStatus = 64;

/// The words after the command's name. Options are taken out by name first;
/// what remains must be the operands.
class Args {
 public:
  explicit Args(std::vector<std::string> words);
  /// True when |name| (such as "--quiet") was given; it is taken out.
  bool flag(std::string_view name);
  /// The value of |name| given as "--name VALUE" or "--name=VALUE", taken
  /// out; nothing when absent. A missing value is a UsageError.
  std::optional<std::string> value(std::string_view name);
  /// The operands left, between |least| and |most| of them; an option not
  /// taken, or too few or too many operands, is a UsageError. Words after
  /// "--" are operands whatever they look like.
  std::vector<std::string> operands(std::size_t least, std::size_t most);

 private:
  std::vector<std::string> words_;
  std::size_t end_of_options() const;
};

/// Everything one command works on. The transcript comes first: the console
/// writes its lines into it.
struct Context {
  Context(FileSystem& fs, std::ostream& out_stream, std::ostream& err_stream);

  Transcript transcript;
  LineConsole console;
  FilingWatch files;  // the file system the Program works on
  Program p;
  std::ostream& out;
  std::ostream& err;
  bool raw = false;  // --raw: the files' own bytes instead of UTF-8 text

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

/// One command of the table: its name, one line for the list of commands,
/// the usage line, the long help, the function that runs it and gives the
/// exit status, and whether it takes the options of a run (run_job.h),
/// which its help then lists.
struct Command {
  const char* name;
  const char* summary;
  const char* usage;
  const char* help;
  int (*run)(Context& c, Args& args);
  bool run_options = false;
};

/// The commands, in the order of the help (commands.cc).
const std::vector<const Command*>& commands();

/// The texts of |parts| one after the other.
std::string concat(std::initializer_list<std::string_view> parts);

/// The text for error number |number| ("file not found").
std::string error_text(int number);

/// The error with its number and text, as the messages name it ("error 53
/// (file not found)").
std::string numbered_error(int number);

/// A failure as the messages name it: the numbered error, the call and the
/// file ("error 61 (disk full) writing WP\0A.WP.~TMP").
std::string failure_text(const Failure& f);

}  // namespace plovan::wp
