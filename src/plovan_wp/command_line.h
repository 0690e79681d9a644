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

namespace plovan::wp {

class ExportMemo;

/// Runs the command that |words| (the arguments after the program's name)
/// name, on |fs| by |clock|, writing to |out| and |err|; |change_dir| is called for
/// -C DIR before anything is read and says whether it could. Returns the
/// exit status: a bad command line prints the usage on |err| and gives 64;
/// a -C DIR that cannot be entered is named on |err| and gives 1. |exports|
/// is what the night's earlier steps of export weighed (none outside a night).
int run_command_line(const std::vector<std::string>& words, FileSystem& fs, const Clock& clock,
                     std::ostream& out, std::ostream& err,
                     const std::function<bool(const std::string&)>& change_dir,
                     ExportMemo* exports = nullptr);

/// What run_command_line would answer |words| with on standard error and
/// status 64 (the message, a line end, the usage line), or nothing when it
/// would run the command. The options before the command, the command's
/// name, and its options, their values and its operands are held to the
/// command table; nothing is read or run.
std::optional<std::string> command_line_fault(const std::vector<std::string>& words);

}  // namespace plovan::wp
