// plovan-wp init: a new station in one command. PARMS.ZQ, the WP directory
// and, for a board whose hierarchical address is known, a lookup file that
// holds the board's own line.
#include <unistd.h>

#include <climits>

#include "platform/durable_replace.h"
#include "platform/file_system.h"
#include "platform/text.h"
#include "plovan_wp/command.h"

namespace plovan::wp {

namespace {

constexpr int kInitFailed = 1;
// The lookup file gives a board's callsign columns 1 to 8.
constexpr std::size_t kCallColumns = 8;
// The lookup reads 80 characters of a line counted from the callsign.
constexpr std::size_t kLookupLineWidth = 80;
constexpr const char* kPlaceholderSign = "N0CALL";
constexpr const char* kLookupFile = "HLOOKUP.ZQ";
constexpr const char* kNightlyFile = "NIGHTLY.WP";

// The usual night of a board with neighbours, every step commented out
// until the sysop names the neighbours and takes what the board needs.
constexpr const char* kNightlyText =
    "# The station's nightly steps: plovan-wp nightly runs them in order, one\r\n"
    "# plovan-wp command line a line (plovan-wp nightly --check checks every line\r\n"
    "# without running any). Take the # away from the steps the board needs.\r\n"
    "# A step that begins with - may fail while the night goes on.\r\n"
    "#\r\n"
    "# The board's mail for WP, put in WPIN.TXT: filed, learnt from, answered.\r\n"
    "#-serve --quiet WPIN.TXT\r\n"
    "# One line a neighbour: what changed since its last message, in the\r\n"
    "# message the boards send, added to what its file already holds.\r\n"
    "#export --changed W1ABC.ST --message WP@W1ABC -o TO-W1ABC.TXT\r\n"
    "#export --changed N0XYZ.ST --message WP@N0XYZ -o TO-N0XYZ.TXT\r\n"
    "# What nobody has confirmed for two years goes (the boards' own stay).\r\n"
    "#purge --older-than 730\r\n"
    "# Every problem of the WP files, in the log.\r\n"
    "#check\r\n";

struct Station {
  std::string sign;
  std::string route;  // empty: no lookup file is made
  bool master = false;
  bool placeholder = false;  // no callsign given: ZQ_SIGN is N0CALL
};

bool is_call_character(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'; }

std::string board_call(const std::string& text) {
  std::string call = upper_cased(text);
  bool fits = !call.empty() && call.size() <= kCallColumns;
  for (char c : call) fits = fits && is_call_character(c);
  if (!fits) throw usage_failure("the board's callsign " + text + " is not 1 to 8 letters, digits or -");
  return call;
}

// --ha takes the whole address (N0CALL.#ABC.DE.USA.NA) or its route alone
// (.#ABC.DE.USA.NA), which then goes with --sign.
Station station_of(const std::optional<std::string>& sign, const std::optional<std::string>& ha) {
  Station s;
  if (sign) s.sign = board_call(*sign);
  if (ha) {
    std::string address = upper_cased(*ha);
    std::size_t dot = address.find('.');
    if (dot == std::string::npos || dot + 1 == address.size())
      throw usage_failure("--ha " + *ha + " is no hierarchical address (such as N0CALL.#ABC.DE.USA.NA)");
    s.route = address.substr(dot);
    for (char c : s.route)
      if (static_cast<unsigned char>(c) <= ' ' || c == '~')
        throw usage_failure("--ha " + *ha + " holds a blank or a control character");
    if (dot > 0) {
      std::string call = board_call(address.substr(0, dot));
      if (sign && call != s.sign)
        throw usage_failure("--ha " + *ha + " is the address of another board than --sign " + *sign);
      s.sign = call;
    }
    if (kCallColumns + 1 + s.route.size() > kLookupLineWidth)
      throw usage_failure("--ha " + *ha + " is longer than a lookup line holds");
  }
  s.placeholder = s.sign.empty();
  if (s.placeholder) s.sign = kPlaceholderSign;
  return s;
}

std::string parameters_text(const Station& s) {
  std::string text;
  for (const std::string& line : {
           std::string(";ZQWPAG_DIR = WP\\"),
           std::string(";WP_FILE_TYPE = ") + (s.master ? "M" : "S"),
           std::string(";WP_FILE_SIZE = 32000"),
           "ZQ_SIGN = " + s.sign,
           std::string("H_LOOKUP_FILE = ") + kLookupFile,
           std::string("USER_FILE = USER.ZQ"),
           std::string("MSG_FILE = MSG.ZQ"),
           std::string("MSG_DIR = MSG\\"),
       })
    text += line + "\r\n";
  return text;
}

// The board's own line: its callsign in columns 1 to 8, then a blank (the
// lookup takes the route after the first blank) and the route.
std::string lookup_line(const Station& s) {
  std::string call = s.sign;
  call.resize(kCallColumns, ' ');
  return call + " " + s.route;
}

// |dir| as the sysop may type it again in a shell.
std::string typed(const std::string& dir) {
  bool plain = !dir.empty();
  for (char c : dir)
    plain = plain && (is_call_character(c) || (c >= 'a' && c <= 'z') ||
                      std::string_view("/._+,:=@").find(c) != std::string_view::npos);
  if (plain) return dir;
  std::string quoted = "'";
  for (char c : dir) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

bool holds_just(FileSystem& fs, const std::string& name, const std::string& content) {
  try {
    return fs.open(name, OpenMode::kRead)->read_all() == content;
  } catch (const Failure&) {
    return false;
  }
}

std::string current_directory() {
  char here[PATH_MAX];
  return getcwd(here, sizeof here) != nullptr ? here : ".";
}

Station station_of(const Args& args) { return station_of(args.value("--sign"), args.value("--ha")); }

int init(Context& c, const Args& args) {
  bool master = args.flag("--master");
  const std::vector<std::string>& operands = args.operands();
  Station s = station_of(args);
  s.master = master;

  const std::string dir = operands.empty() ? "" : operands[0];
  std::string prefix = dir;
  if (!prefix.empty() && prefix.back() != '/' && prefix.back() != '\\') prefix += '/';
  const std::string place = dir.empty() ? current_directory() : dir;
  FileSystem& fs = c.p.fs;

  // An existing PARMS.ZQ or lookup file is the sysop's: init then makes
  // nothing at all. A lookup file of just the board's own line is the one an
  // init stopped before PARMS.ZQ made.
  if (fs.exists(prefix + "PARMS.ZQ"))
    throw CommandFailure{kInitFailed,
                         "there is a PARMS.ZQ in " + place + " already; init leaves it as it is"};
  const std::string own_lookup = lookup_line(s) + "\r\n";
  if (!s.route.empty() && fs.exists(prefix + kLookupFile) &&
      !holds_just(fs, prefix + kLookupFile, own_lookup))
    throw CommandFailure{kInitFailed, std::string("there is a ") + kLookupFile + " in " + place +
                                          " already; init leaves it as it is"};

  const bool nightly_kept = fs.exists(prefix + kNightlyFile);
  std::string making;
  try {
    if (!dir.empty()) {
      making = dir;
      fs.make_directory(dir);
    }
    making = prefix + "WP";
    fs.make_directory(making);
    if (!s.route.empty()) {
      making = prefix + kLookupFile;
      replace_file(fs, making, own_lookup);
    }
    // A NIGHTLY.WP there already is the sysop's.
    if (!nightly_kept) {
      making = prefix + kNightlyFile;
      replace_file(fs, making, kNightlyText);
    }
    // PARMS.ZQ comes last: a station without it is no station yet, and
    // init may be run on it again.
    making = prefix + "PARMS.ZQ";
    // Its replacement makes the entries of the station directory durable
    // (PARMS.ZQ, the lookup file and WP/); then that directory in its own.
    replace_file(fs, making, parameters_text(s));
    if (!dir.empty()) fs.sync_directory_of(prefix.substr(0, prefix.size() - 1));
  } catch (const Failure& f) {
    throw CommandFailure{kInitFailed, "cannot make " + making + ": " + failure_text(f)};
  }

  c.out << "plovan-wp: made the station " << s.sign << " in " << place << ":\n"
        << "  PARMS.ZQ     the " << (s.master ? "MASTER/LARGE" : "SMALL")
        << " capacity format, WP files of up to 32000 bytes\n"
        << "  WP/          the WP directory, empty\n";
  if (!s.route.empty()) c.out << "  " << kLookupFile << "   the board's own line: " << lookup_line(s) << "\n";
  c.out << "  " << kNightlyFile
        << (nightly_kept
                ? "   was there already, and is left as it is\n"
                : "   the usual night (serve, an export a neighbour, purge, check), commented out\n");
  if (s.placeholder) c.out << "Set ZQ_SIGN in PARMS.ZQ to the board's callsign.\n";
  const std::string cd = dir.empty() ? "" : "-C " + typed(dir) + " ";
  c.out << "Next, with the board's user file copied to USER.ZQ:\n"
        << "  plovan-wp " << cd << "run U\n"
        << "  plovan-wp " << cd << "stats\n"
        << "  " << (dir.empty() ? "" : "cd " + typed(dir) + " && ") << "plovan\n"
        << "and for the nights, " << kNightlyFile << " with the board's neighbours and steps, then:\n"
        << "  plovan-wp " << cd << "nightly --check\n";
  return 0;
}

}  // namespace

extern const Command init_command{
    .name = "init",
    .summary = "make a new station: PARMS.ZQ, the WP directory and the lookup file",
    .options =
        {
            {"--sign", "CALL", "the board's callsign (N0CALL when not given)"},
            {"--ha", "HIERARCHICAL.ADDRESS", "the board's hierarchical address, whole or as its route"},
            {"--master", nullptr, "the MASTER/LARGE capacity format (SMALL when not given)"},
        },
    .operands = "[DIR]",
    .most = 1,
    .help =
        "Makes a station in DIR (made when missing; no DIR: the current directory):\n"
        "a PARMS.ZQ with the WP directory WP\\, the SMALL capacity format (with\n"
        "--master MASTER/LARGE), WP files of up to 32000 bytes, the board's\n"
        "callsign (--sign; N0CALL without it) as ZQ_SIGN, the lookup file\n"
        "HLOOKUP.ZQ, the user file USER.ZQ, and MSG.ZQ and MSG\\ as placeholders;\n"
        "and the empty WP directory. --ha gives the board's hierarchical address,\n"
        "whole (N0CALL.#ABC.DE.USA.NA) or as its route (.#ABC.DE.USA.NA, with\n"
        "--sign): HLOOKUP.ZQ is then made with the board's own line, so that a\n"
        "user file import finds the board's users. It also writes NIGHTLY.WP, the\n"
        "usual night of a board with neighbours (serve, an export a neighbour,\n"
        "purge, check) with every line commented out, unless one is there. An\n"
        "existing PARMS.ZQ (or, with --ha, HLOOKUP.ZQ) is left as it is: init then\n"
        "makes nothing and ends with status 1.\n",
    .run = init,
    .check = [](const Args& args) { station_of(args); }};

}  // namespace plovan::wp
