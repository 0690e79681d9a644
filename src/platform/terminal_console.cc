// Placeholder face until the ncurses face lands.
#include "platform/terminal_console.h"

#include <stdexcept>

namespace plovan {

struct TerminalConsole::Impl {};

TerminalConsole::TerminalConsole() { throw std::runtime_error("no terminal face yet"); }
TerminalConsole::~TerminalConsole() = default;
char TerminalConsole::read_key() { return 'Q'; }
std::optional<char> TerminalConsole::poll_key() { return std::nullopt; }
std::string TerminalConsole::read_line() { return ""; }
void TerminalConsole::wait_for_key_or(double) {}
void TerminalConsole::bell() {}
void TerminalConsole::tone() {}
void TerminalConsole::progress() {}
void TerminalConsole::restore() {}

}  // namespace plovan
