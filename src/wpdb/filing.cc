#include "wpdb/filing.h"

#include <optional>
#include <string>
#include <string_view>

#include "entry/entry_date.h"
#include "entry/hier_lookup.h"
#include "platform/text.h"
#include "shell/program.h"
#include "wpdb/wp_file.h"
#include "wpdb/wp_job.h"

namespace plovan {

namespace {

// The failure that ends a run when a WP file is over its capacity; the
// error screen shows the capacity message for RUN_MODE 3 whatever the number.
constexpr int kCapacityExceeded = error::kDiskFull;
constexpr std::size_t kStatusWidth = 29;  // " To > " and the name, columns 50 to 78
constexpr char kCtrlZ = 26;

enum class Path { kAddToEmpty, kReplace, kAddAtEnd };

bool lookup_wanted(Path path, int run_mode, const std::string& q) {
  if (run_mode == 1) return true;
  if (run_mode != 2) return false;
  if (path == Path::kAddToEmpty) return false;
  if (path == Path::kReplace) return q.find('.') == std::string::npos;
  return true;
}

// A CR, LF or Ctrl-Z inside a field (from a user record, a stray CR in a
// text line, a lookup file with LF line ends) would split the entry line on
// file or end the WP file for every text reader; it is stored as a blank.
void blank_line_breaks(char* field, std::size_t length) {
  for (char* c = field; c != field + length; ++c) {
    if (*c == '\r' || *c == '\n' || *c == kCtrlZ) *c = ' ';
  }
}

// The test inline in each caller: most fields hold no control byte.
[[gnu::always_inline]] inline void keep_on_one_line(std::string& field) {
  if (holds_control_byte(field)) blank_line_breaks(field.data(), field.size());  // eight bytes tested at once
}

void keep_on_one_line(WpEntry& e) {
  // Each field by name, not through a list: every entry filed asks.
  keep_on_one_line(e.C);
  keep_on_one_line(e.Q);
  keep_on_one_line(e.O);
  keep_on_one_line(e.E);
  keep_on_one_line(e.N);
  keep_on_one_line(e.Z);
  keep_on_one_line(e.L);
}

// The O~ field of an entry given by its values, formed for the date test
// or to be written: none for an entry formed by its caller.
void form_date(Program& p, const EntryValues* pending) {
  if (pending == nullptr) return;
  store_value(p.entry.O, "O~", pending->O);
  keep_on_one_line(p.entry.O);
}

// The other fields of an entry given by its values, which the step forms
// only when it writes the entry (p.entry then as if formed whole at the
// start): none for an entry formed by its caller.
void form_the_rest(Program& p, const EntryValues* pending) {
  if (pending == nullptr) return;
  WpEntry& e = p.entry;
  store_value(e.Q, "Q~", pending->Q);
  store_value(e.E, "E~", pending->E);
  store_value(e.N, "N~", pending->N);
  store_value(e.Z, "Z~", pending->Z);
  store_value(e.L, "L~", pending->L);
  keep_on_one_line(e.Q);
  keep_on_one_line(e.E);
  keep_on_one_line(e.N);
  keep_on_one_line(e.Z);
  keep_on_one_line(e.L);
}

// Completes the Q~ field where the run asks for it; false when the entry is
// to be dropped for want of a home board.
bool complete_home_board(Program& p, Path path) {
  if (lookup_wanted(path, p.RUN_MODE, p.entry.Q)) lookup_hier_address(p);
  keep_on_one_line(p.entry.Q);
  return !p.entry.Q.empty();
}

// Just past the line that begins at |at|: past its LF, or past a lone CR
// (a file with CR line ends), or the end of a file whose last line lacks
// its line end. So a replacement never takes the lines after it along.
std::size_t line_end_after(const std::string& text, std::size_t at) {
  std::size_t end = line_break_at(text, at);
  if (end == std::string::npos) return text.size();
  if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
  return end + 1;
}

// The text of an entry's date as the date test orders it: the last seven
// bytes of its O~ field.
std::string_view new_date_text(const std::string& o_field) {
  std::size_t n = o_field.size() < 7 ? o_field.size() : 7;
  return std::string_view(o_field).substr(o_field.size() - n);
}

// True when the line on file |old_line| is as new as the entry's date text
// |date| or newer, by the date test; the same bytes are the same date.
bool as_new_on_file(std::string_view old_line, std::string_view date) {
  std::optional<std::string_view> held = date_text_of_line(old_line);
  if (held && *held == date) return true;
  return (held ? date_order(*held) : 0) >= date_order(date);
}

// |count| is the run's tally of the entries filed this way.
void report(Program& p, std::int64_t& count, std::string_view word, std::string_view line,
            const std::string& name, std::int64_t size) {
  ++count;
  if (p.reports_unread) return;
  Screen& s = p.screen();
  s.write_pieces({word, line.substr(0, line.size() - 3), "    "});  // without blank, CR, LF
  s.line_end();
  Screen::NumberText filesize = Screen::number_text(size);
  Screen::NumberText run_count = Screen::number_text(p.RUN_COUNT);
  s.write_pieces(
      {"Filed in < ", name, " > Filesize is <", filesize.text(), " > Run count <", run_count.text(), ">"});
  s.line_end();
}

void show_destination(Program& p, const std::string& name) {
  std::string text = " To > " + name;
  text.resize(kStatusWidth, ' ');
  p.screen().locate(Screen::kStatusRow, 50);
  p.screen().write(text);
}

void add_to_empty(Program& p, WpFile& file, const EntryValues* pending) {
  form_date(p, pending);
  form_the_rest(p, pending);
  if (!complete_home_board(p, Path::kAddToEmpty)) return;
  std::string line = p.entry.entry_line();
  file.replace_as_entry(line);
  report(p, p.tally.added, "Add ", line, p.wp_file, static_cast<std::int64_t>(line.size()));
}

void add_at_end(Program& p, WpFile& file, const EntryValues* pending) {
  form_date(p, pending);
  form_the_rest(p, pending);
  if (!complete_home_board(p, Path::kAddAtEnd)) return;
  const std::string& text = file.text();
  // A last line edited by hand may lack its line end; the new line must not
  // be glued to it.
  std::string_view join = text.back() == '\r' ? "\n" : text.back() != '\n' ? "\r\n" : "";
  std::size_t from = text.size() + join.size();
  file.append(join, p.entry);  // the line formed in the copy itself
  auto size = static_cast<std::int64_t>(file.text().size());
  report(p, p.tally.added, "Add ", std::string_view(file.text()).substr(from), p.wp_file, size);
}

void replace_line(Program& p, WpFile& file, std::size_t at, const EntryValues* pending) {
  // An entry already on file, as new or newer: unchanged, not rejected.
  if (p.RUN_MODE == 0) {  // a plain import never changes a line on file
    ++p.tally.unchanged;
    return;
  }
  const std::string& text = file.text();
  std::size_t right = line_end_after(text, at);
  std::string_view old_line = std::string_view(text).substr(at, right - at);
  form_date(p, pending);
  if (as_new_on_file(old_line, new_date_text(p.entry.O))) {
    ++p.tally.unchanged;
    return;
  }
  form_the_rest(p, pending);
  if (!complete_home_board(p, Path::kReplace)) return;
  std::string line = p.entry.entry_line();
  auto size = static_cast<std::int64_t>(text.size());  // the size before the change
  file.replace_range(at, right, line);
  report(p, p.tally.replaced, "Edit ", line, p.wp_file, size);
}

// Files p.entry; with |pending|, p.entry holds only its C~ field, the rest
// formed from |pending| once the entry is to be written.
void file_into_wp_file(Program& p, const std::optional<std::string>& name, const EntryValues* pending) {
  Screen& s = p.screen();
  if (!p.FROM_REJECT && !p.reports_unread) {
    s.line_end();
    s.write_pieces({"Checking ", p.entry.C});
    s.line_end();
  }
  ++p.RUN_COUNT;
  if (pending == nullptr) {
    keep_on_one_line(p.entry);
  } else {  // the others are kept so when formed
    keep_on_one_line(p.entry.C);
  }
  if (!name) return;
  p.wp_file = *name;
  if (p.FROM_MERGE && !p.reports_unread) show_destination(p, *name);
  begin_file_work(p);

  p.arm(Response::SKIP_ENTRY);
  WpFile file(p.wp_files, *name);
  std::int64_t length = file.length();
  if (length < kEmptyWpFile) return add_to_empty(p, file, pending);
  if (over_capacity(p, length)) {
    p.RUN_MODE = 3;
    p.arm(Response::ERROR_SCREEN);
    throw Failure{kCapacityExceeded};
  }
  std::string room;
  std::size_t at = file.find_line(p.entry.search_key(room));
  if (at == std::string::npos) return add_at_end(p, file, pending);
  replace_line(p, file, at, pending);
}

// True when |f| failed on WP file |wp_file| or its temporary.
bool of_wp_file(const Failure& f, const std::string& wp_file) {
  std::string file = upper_cased(f.file);
  std::string wp = upper_cased(wp_file);
  return !wp.empty() && (file == wp || file == upper_cased(temporary_name(wp_file)));
}

// A failure of the entry's WP file drops the entry; every entry ends in
// finish_entry.
void file_or_drop(Program& p, const std::optional<std::string>& name, const EntryValues* pending) {
  try {
    file_into_wp_file(p, name, pending);
  } catch (const Failure& f) {
    if (p.armed != Response::SKIP_ENTRY) throw;  // the capacity failure ends the run
    // The entry is dropped without a word on the screen; a failure of its
    // WP file (not of the lookup) is kept for those who report it.
    if (of_wp_file(f, p.wp_file)) {
      ++p.tally.failed;
      p.failed_entries.push_back({p.entry.C, f});
    }
  }
  finish_entry(p);
}

}  // namespace

void file_entry(Program& p) {
  // Named from the callsign as read: one that ends in a line break or a
  // Ctrl-Z has no WP file, as one that ends in a tab has none, instead of
  // the file its stored blank would name.
  file_entry(p, wp_file_name(p, p.entry.C));
}

void file_entry(Program& p, const std::optional<std::string>& name) { file_or_drop(p, name, nullptr); }

void file_entry(Program& p, const std::string& c_field, const EntryValues& values,
                const std::optional<std::string>& name) {
  p.entry.C = c_field;
  file_or_drop(p, name, &values);
}

}  // namespace plovan
