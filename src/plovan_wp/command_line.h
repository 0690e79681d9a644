#pragma once
// The command line of plovan-wp: the options before the command (-C DIR,
// --raw, --help, --version), the command's name, and its words.

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "shell/program.h"

namespace plovan::wp {

class ExportMemo;

/// What a night's steps hand on from one to the next, each used only for
/// the very files it came from: what the exports weighed of the WP files,
/// and the lookup file's answers while the file is unchanged (as the menu
/// keeps them from one job to the next).
struct StepsKept {
  ExportMemo* exports = nullptr;
  HierMemoPtr* lookup = nullptr;  // given to the step's Program, and taken back
};

/// Runs the command that |words| (the arguments after the program's name)
/// name, on |fs| by |clock|, writing to |out| and |err|; |change_dir| is called for
/// -C DIR before anything is read and says whether it could. Returns the
/// exit status: a bad command line prints the usage on |err| and gives 64;
/// a -C DIR that cannot be entered is named on |err| and gives 1. |kept| is
/// what a night's earlier steps hand on (nothing outside a night).
int run_command_line(const std::vector<std::string>& words, FileSystem& fs, const Clock& clock,
                     std::ostream& out, std::ostream& err,
                     const std::function<bool(const std::string&)>& change_dir, const StepsKept& kept = {});

/// What run_command_line would answer |words| with on standard error and
/// status 64 (the message, a line end, the usage line), or nothing when it
/// would run the command. The options before the command, the command's
/// name, and its options, their values and its operands are held to the
/// command table; nothing is read or run.
std::optional<std::string> command_line_fault(const std::vector<std::string>& words);

}  // namespace plovan::wp
