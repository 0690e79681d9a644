/*
 * Builds the station a command works on and puts failures into the words a user reads. A Context
 * ties a console, its transcript and a Program together; load_parameters fills the Program, and
 * require_wp_directory and read_wp_files then work from what it holds, so they come after it. A
 * Failure that stops the command becomes a CommandFailure, while a single unreadable WP file is
 * only reported and counted. The free functions word errors the same way for the commands and for
 * the command line.
 */
#include "plovan_wp/command.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

#include "shell/parameters.h"
#include "wpdb/wp_database.h"

namespace plovan::wp {

// The console's callback holds this Context's address, so the object must stay where it was built
// while the console is in use. The two streams are kept as references and must outlive it.
Context::Context(FileSystem& fs, const Clock& clock, std::ostream& out_stream, std::ostream& err_stream)
    : transcript(clock),
      console([this](std::string_view line) { transcript.line(line); }),
      p(console, fs, clock),
      out(out_stream),
      err(err_stream) {}

std::string Context::shown(std::string_view bytes) const {
  std::string text;
  append_shown(text, bytes, raw);
  return text;
}

void Context::load_parameters(int status) {
  try {
    read_parameters(p);
  } catch (const Failure& f) {
    char here[PATH_MAX];
    // getcwd gives null when, for instance, the path does not fit the buffer; "." then keeps the
    // message whole.
    std::string dir = getcwd(here, sizeof here) != nullptr ? here : ".";
    std::string what = f.number == error::kFileNotFound ? "there is no PARMS.ZQ"
                                                        : "PARMS.ZQ cannot be read: " + error_text(f.number);
    throw CommandFailure{status, what + " in " + dir + " (error " + std::to_string(f.number) + ")"};
  }
}

void Context::require_wp_directory(bool for_writing) {
  int number = p.fs.directory_error(p.ZQWPAG_DIR, for_writing);
  if (number == 0) return;
  // The same permission error reads "cannot be written" or "cannot be read" depending on what was
  // asked for, so the test with for_writing must come first.
  std::string what = number == error::kPathNotFound                      ? "does not exist"
                     : number == error::kPermissionDenied && for_writing ? "cannot be written"
                     : number == error::kPermissionDenied                ? "cannot be read"
                                                                         : "cannot be used";
  // An empty setting means the current directory. The message says so in words, and its
  // parenthesis still quotes the setting as it stands.
  std::string dir = p.ZQWPAG_DIR.empty() ? "the current directory" : p.ZQWPAG_DIR;
  throw CommandFailure{1, "the WP directory " + shown(dir) + " " + what + " (;ZQWPAG_DIR = " +
                              shown(p.ZQWPAG_DIR) + " in PARMS.ZQ, " + numbered_error(number) + ")"};
}

int Context::read_wp_files(
    const std::function<void(const std::string& name, const std::string& content)>& take) {
  int unreadable = 0;
  for (const std::string& name : wp_directory_files(p, true)) {
    std::string content;
    try {
      // Only the reading is inside the try: a Failure thrown by take leaves the loop and is not
      // counted as an unreadable file.
      content = read_file(p, name);
    } catch (const Failure& f) {
      err << "plovan-wp: " << shown(name) << " cannot be read: " << error_text(f.number) << "\n";
      ++unreadable;
      continue;
    }
    take(name, content);
  }
  return unreadable;
}

std::string concat(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  return text;
}

std::string numbered_error(int number) {
  return "error " + std::to_string(number) + " (" + error_text(number) + ")";
}

std::string failure_text(const Failure& f) {
  std::string text = numbered_error(f.number);
  // Without a file name the call is not named either, only the error's number and text.
  if (f.file.empty()) return text;
  switch (f.call) {
    case Call::kOpen:
      return text + " opening " + f.file;
    case Call::kRead:
      return text + " reading " + f.file;
    case Call::kWrite:
      return text + " writing " + f.file;
    case Call::kSync:
      return text + " syncing " + f.file;
    case Call::kRename:
      return text + " renaming to " + f.file;
    case Call::kRemove:
      return text + " removing " + f.file;
    case Call::kLock:
      return text + " locking " + f.file;
    case Call::kNone:
      break;
  }
  return text + " in " + f.file;
}

std::optional<std::string> unusable_lookup_file(Program& p) {
  const std::string named = "the lookup file " + p.H_LOOKUP_FILE + " (H_LOOKUP_FILE in PARMS.ZQ)";
  if (p.H_LOOKUP_FILE.empty()) return "PARMS.ZQ names no lookup file: add its H_LOOKUP_FILE line";
  // Stays true until a piece holds a byte that is not a blank, CR, LF or Ctrl-Z. With 5000 blanks,
  // the first read gives 4096 bytes and the second 904, which ends the loop with empty still true.
  bool empty = true;
  try {
    if (!p.fs.exists(p.H_LOOKUP_FILE))
      return named + " is missing: put the board's lookup file there, or correct H_LOOKUP_FILE";
    // Read only as far as its first byte of a line: a lookup file is
    // megabytes, and the job reads it again piece by piece.
    std::unique_ptr<File> file = p.fs.open(p.H_LOOKUP_FILE, OpenMode::kRead);
    char piece[4096];
    std::int64_t at = 0;
    while (empty) {
      std::size_t got = file->read_at(at, piece, sizeof piece);
      // A read of no bytes finds nothing and leaves empty true, so a file of length zero counts as
      // empty.
      empty = std::string_view(piece, got).find_first_not_of(std::string_view(" \r\n\x1a", 4)) ==
              std::string_view::npos;
      // A file whose blanks fill exactly 4096 bytes takes one more read, which gets 0 bytes and
      // stops here.
      if (got < sizeof piece) break;  // the file's end
      at += static_cast<std::int64_t>(got);
    }
  } catch (const Failure& f) {
    return named + " cannot be read: " + numbered_error(f.number);
  }
  if (empty)
    return named +
           " is empty: every home board would be rejected; fill it (plovan-wp init --ha makes "
           "this board's line)";
  return std::nullopt;
}

}  // namespace plovan::wp
