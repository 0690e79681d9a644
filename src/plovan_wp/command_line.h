#pragma once
// The command line of plovan-wp: the options before the command (-C DIR,
// --raw, --help, --version), the command's name, and its words.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace plovan::wp {

/// Runs the command that |words| (the arguments after the program's name)
/// name, on |fs|, writing to |out| and |err|; |change_dir| is called for
/// -C DIR before anything is read and says whether it could. Returns the
/// exit status: a bad command line prints the usage on |err| and gives 64;
/// a -C DIR that cannot be entered is named on |err| and gives 1.
int run_command_line(const std::vector<std::string>& words, FileSystem& fs, std::ostream& out,
                     std::ostream& err, const std::function<bool(const std::string&)>& change_dir);

}  // namespace plovan::wp
