// A command's words held to its table, and its usage and help drawn from it.
#include <stdexcept>

#include "plovan_wp/command.h"

namespace plovan::wp {

namespace {

// Every command takes these; the command line deals with them.
const Option kCommon[] = {{"--raw", nullptr, ""}, {"--help", nullptr, ""}};

// The command's own options are searched before the common ones, and a name must match whole. The
// pointer leads into the command's table or kCommon, so it is good for as long as the command is.
const Option* option_named(const Command& command, std::string_view name) {
  for (const Option& o : command.options)
    if (name == o.name) return &o;
  for (const Option& o : kCommon)
    if (name == o.name) return &o;
  return nullptr;
}

}  // namespace

// Keeps the command's address for later lookups, so the Command must outlive the Args. Words are
// taken left to right and the first fault throws; the operand counts and the command's own check
// wait until all the words are in.
Args::Args(const Command& command, std::vector<std::string> words) : command_(&command) {
  bool options_end = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    // A lone "-" and an empty word are operands too, being shorter than two characters.
    if (options_end || w.size() < 2 || w[0] != '-') {
      operands_.push_back(w);
      continue;
    }
    if (w == "--") {
      options_end = true;
      continue;
    }
    std::size_t equals = w.find('=');
    // The whole word is looked up first and split at "=" only when that fails: "--wait=5" is no
    // option's name, so it becomes "--wait" with the value "5".
    const Option* o = option_named(command, w);
    std::string value;
    if (o == nullptr && equals != std::string::npos) {
      o = option_named(command, std::string_view(w).substr(0, equals));
      // Dropping the option here makes "--quiet=yes" end below as an unknown option, named with
      // its whole word.
      if (o != nullptr && o->value == nullptr) o = nullptr;  // a flag takes no value
      value = w.substr(equals + 1);
    } else if (o != nullptr && o->value != nullptr) {
      // The next word is the value even when it starts with "-", so "--older-than -3" hands "-3"
      // to the option's check. Only "--" or the end of the line leaves the option without one.
      if (i + 1 == words.size() || words[i + 1] == "--") throw usage_failure(w + " needs a value");
      value = words[++i];
    }
    if (o == nullptr) throw usage_failure("unknown option " + w);
    // Compares the table's name, not the word typed, so "--log A --log=B" is caught as well.
    if (find(o->name) != nullptr) throw usage_failure(std::string(o->name) + " is given twice");
    if (o->check != nullptr) o->check(o->name, value);
    given_.emplace_back(o->name, std::move(value));
  }
  if (operands_.size() < command.least) throw usage_failure("too few operands");
  // The index is the count allowed, which makes this the first operand too many.
  if (operands_.size() > command.most) throw usage_failure("unexpected operand " + operands_[command.most]);
  // Runs last because it may call flag, value and operands on this object.
  if (command.check != nullptr) command.check(*this);
}

const std::string* Args::find(std::string_view name) const {
  for (const auto& [option, value] : given_)
    if (option == name) return &value;
  return nullptr;
}

bool Args::flag(std::string_view name) const {
  // Asking for an option the table lacks is a mistake in the calling code, so it throws instead of
  // passing for an option not given.
  if (option_named(*command_, name) == nullptr)
    throw std::logic_error("not in the table: " + std::string(name));
  return find(name) != nullptr;
}

std::optional<std::string> Args::value(std::string_view name) const {
  if (option_named(*command_, name) == nullptr)
    throw std::logic_error("not in the table: " + std::string(name));
  const std::string* v = find(name);
  if (v == nullptr) return std::nullopt;
  return *v;
}

std::string command_usage(const Command& command) {
  std::string usage = command.name;
  for (const Option& o : command.options) {
    // A null usage text gives the standard "[NAME VALUE]", a filled one replaces it, and an empty
    // one adds nothing.
    if (o.usage != nullptr) {
      if (*o.usage != '\0') usage += concat({" ", o.usage});
    } else {
      usage += concat({" [", o.name, o.value != nullptr ? " " : "", o.value != nullptr ? o.value : "", "]"});
    }
  }
  if (*command.operands != '\0') usage += concat({" ", command.operands});
  return usage;
}

std::string command_help(const Command& command) {
  std::string help = command.help;
  if (command.options.empty()) return help;
  constexpr std::size_t kWidth = 79;
  std::size_t column = 0;
  for (const Option& o : command.options)
    column = std::max(column, std::string_view(o.name).size() +
                                  (o.value != nullptr ? 1 + std::string_view(o.value).size() : 0));
  // With "--since YYMMDD" as the longest entry, 7 + 1 + 6 characters plus 4 make column 18, which
  // leaves 61 for the text.
  column += 4;  // two blanks before, two after
  help += "Options:\n";
  for (const Option& o : command.options) {
    std::string line =
        concat({"  ", o.name, o.value != nullptr ? " " : "", o.value != nullptr ? o.value : ""});
    std::string_view text = o.help;
    // The text wrapped at its blanks, every line of it after the column.
    while (!text.empty()) {
      // On the first pass this pads the option's name out to the column; later the line is empty
      // and becomes pure indent.
      line.resize(column, ' ');
      std::size_t room = kWidth - column;
      std::size_t cut = text.size();
      if (cut > room) {
        cut = text.rfind(' ', room);
        // A word longer than the room is not broken: it runs past the width up to the next blank
        // or the end of the text.
        if (cut == std::string_view::npos || cut == 0) cut = text.find(' ');
        if (cut == std::string_view::npos) cut = text.size();
      }
      help += line.append(text.substr(0, cut)) + "\n";
      line.clear();
      text.remove_prefix(cut);
      while (text.starts_with(' ')) text.remove_prefix(1);
    }
    // Reached with text only when the option has no help, so its name is still listed.
    if (!line.empty()) help += line + "\n";
  }
  return help;
}

}  // namespace plovan::wp
