#include "wpdb/wp_scan.h"

#include <algorithm>
#include <cstdio>
#include <memory_resource>
#include <unordered_map>

#include "entry/entry_date.h"
#include "platform/dos_path.h"
#include "platform/error_text.h"
#include "platform/text.h"
#include "shell/program.h"
#include "wpdb/wp_file.h"

namespace plovan::wp {

namespace {

std::string hex_byte(unsigned char b) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", b);
  return text;
}

// The first fault of the line's field tags: a character and "~" at the
// line's start or after a blank make a tag.
std::string tag_fault(std::string_view text) {
  std::size_t last = std::string_view::npos;
  // From one "~" to the next: the character before each is a tag's.
  for (std::size_t tilde = text.find('~', 1); tilde != std::string_view::npos;
       tilde = text.find('~', tilde + 1)) {
    std::size_t i = tilde - 1;
    if (text[i] == ' ' || (i > 0 && text[i - 1] != ' ')) continue;
    std::size_t rank = tag_rank(text[i]);
    bool unknown = rank == kTags;
    if (unknown || (last != std::string_view::npos && rank <= last)) {
      std::string fault(unknown ? "unknown field tag " : "field ");
      fault.append(text.substr(i, 2));
      fault.append(unknown ? " in column " : " out of order in column ");
      fault.append(std::to_string(i + 1));
      return fault;
    }
    last = rank;
  }
  return {};
}

struct Scanner {
  Scanner(Program& program, bool repairs) : p(program), for_repairs(repairs) {}

  Program& p;
  bool for_repairs;
  Scan scan;
  // C~ field -> the index of its file in scan.files, and its line; its
  // entries taken one after another from blocks, none freed on its own.
  std::pmr::monotonic_buffer_resource first_lines{std::size_t{1} << 16};
  std::pmr::unordered_map<std::string_view, std::pair<std::size_t, int>> first_line_of{&first_lines};
  // The C~ fields of first_line_of, one after another in blocks that never
  // move: a file's content need not be kept for them.
  std::deque<std::string> fields;
  // The C~ field of the line looked at last.
  std::string call;

  // |field| copied to the end of |fields|.
  std::string_view kept_field(std::string_view field) {
    if (fields.empty() || fields.back().capacity() - fields.back().size() < field.size())
      fields.emplace_back().reserve(std::max<std::size_t>(65536, field.size()));
    std::string& block = fields.back();
    std::size_t at = block.size();
    block += field;
    return std::string_view(block).substr(at);
  }

  void report(const std::string& file, int line, ProblemKind kind, std::string what) {
    scan.problems.push_back({file, line, kind, std::move(what)});
  }

  void look_at_line(const ScannedFile& f, const EntryLine& line, const EntryReading& e) {
    if (line.ending == "\n")
      report(f.name, line.number, ProblemKind::kLineEnd, "the line ends in LF without CR");
    if (line.ending == "\r")
      report(f.name, line.number, ProblemKind::kLineEnd, "the line ends in CR without LF");
    if (line.ends_at_file_end())
      report(f.name, line.number, ProblemKind::kNoLastLineEnd, "the last line has no line end");
    // Most lines hold none: the byte and its column are looked for only then.
    if (holds_control_byte(line.text)) {
      for (std::size_t i = 0; i < line.text.size(); ++i) {
        auto b = static_cast<unsigned char>(line.text[i]);
        if (b < 32 || b == 127) {
          report(f.name, line.number, ProblemKind::kControlByte,
                 "control byte " + hex_byte(b) + " in column " + std::to_string(i + 1));
          break;
        }
      }
    }
    if (line.past_ctrl_z) {
      report(f.name, line.number, ProblemKind::kNotAnEntry,
             "after a Ctrl-Z, which ends the file for the merge");
      return;
    }
    if (!line.is_entry()) {
      report(f.name, line.number, ProblemKind::kNotAnEntry, "the line does not begin with C~");
      return;
    }
    if (!e.accepted())
      report(f.name, line.number, ProblemKind::kRejected,
             "the merge rejects it: " + std::string(e.verdict.reason()));
    std::string fault = tag_fault(line.text);
    if (!fault.empty()) report(f.name, line.number, ProblemKind::kBadTags, fault);
    // The C~ field in its stored form, one blank after the callsign.
    call.assign(e.fields.C);
    call += ' ';
    std::optional<std::string> home = wp_file_name(p, call);
    if (!home) {
      report(f.name, line.number, ProblemKind::kNoWpFile, call + "belongs in no WP file");
    } else if (!same_file_name(*home, f.name)) {
      report(f.name, line.number, ProblemKind::kMisplaced, call + "belongs in " + *home);
    }
    // |f| is the last of scan.files already.
    auto [seen, added] =
        first_line_of.try_emplace(kept_field(e.fields.C), scan.files.size() - 1, line.number);
    if (!added) {
      fields.back().resize(fields.back().size() - e.fields.C.size());
      const std::string& first = scan.files[seen->second.first].name;
      report(f.name, line.number, ProblemKind::kDuplicate,
             call + "is also on " + first + ":" + std::to_string(seen->second.second));
    }
    if (e.has_o && !six_digits(e.date))
      report(f.name, line.number, ProblemKind::kBadDate,
             "the O~ date " + std::string(e.date) + " is not six digits");
    if (!e.has_q) {
      report(f.name, line.number, ProblemKind::kNoHierAddress, "no Q~ field");
    } else if (e.q_value.find('.') == std::string::npos) {
      report(f.name, line.number, ProblemKind::kNoHierAddress,
             "Q~" + std::string(e.q_value) + " has no hierarchical address");
    }
  }

  void look_at_file(const std::string& name) {
    if (p.fs.is_link(name))
      report(name, 1, ProblemKind::kLink, "a symbolic link: a job that changes it makes it a regular file");
    // In its place before its lines are split: they are views of its
    // content, which a move of a short string would leave behind.
    ScannedFile& f = scan.files.emplace_back();
    f.name = name;
    try {
      f.content = read_file(p, name);
    } catch (const Failure& failure) {
      scan.files.pop_back();
      report(name, 1, ProblemKind::kUnreadable, "cannot be read: " + error_text(failure.number));
      scan.unreadable.push_back(name);
      return;
    }
    f.lines = split_entry_lines(f.content);
    // One reading for the file's entry lines, its strings' storage kept; a
    // line that is no entry is looked at with none.
    const EntryReading none;
    EntryReading e;
    for (const EntryLine& line : f.lines) {
      if (!line.is_entry()) {
        look_at_line(f, line, none);
        continue;
      }
      read_entry_line(line.readable(), e);
      look_at_line(f, line, e);
    }
    auto size = static_cast<std::int64_t>(f.content.size());
    if (over_capacity(p, size)) {
      // Reported at the line that takes the file over the limit.
      int over = 1;
      for (const EntryLine& line : f.lines) {
        over = line.number;
        if (static_cast<std::int64_t>(line.offset + line.text.size() + line.ending.size()) > p.WP_FILE_SIZE)
          break;
      }
      report(name, over, ProblemKind::kOverCapacity,
             "the file is " + std::to_string(size) + " bytes, more than WP_FILE_SIZE " +
                 std::to_string(p.WP_FILE_SIZE));
    }
    if (!for_repairs) {
      // Its storage is the next file's.
      f.lines = std::vector<EntryLine>();
      f.content = std::string();
    }
  }
};

}  // namespace

std::string ScannedFile::call(std::size_t i) const {
  if (!lines[i].is_entry()) return {};
  std::string field(split_entry_fields(lines[i].readable()).C);
  field += ' ';
  return field;
}

const ScannedFile* Scan::file_named(const std::string& name) const {
  for (const ScannedFile& f : files)
    if (same_file_name(f.name, name)) return &f;
  return nullptr;
}

bool Scan::unreadable_named(const std::string& name) const {
  for (const std::string& f : unreadable)
    if (same_file_name(f, name)) return true;
  return false;
}

Scan scan_wp_directory(Program& p, bool run_in_progress, bool for_repairs) {
  Scanner s{p, for_repairs};
  const std::vector<std::string> temporaries = p.fs.temporaries_beside(p.ZQWPAG_DIR);
  for (const std::string& tmp : temporaries) {
    if (run_in_progress) break;
    s.scan.temporaries.push_back(tmp);
    s.report(tmp, 1, ProblemKind::kTemporary, "a temporary file left by an interrupted write");
  }
  // A directory or FIFO under a WP file's name takes no entry: each one
  // filed there fails.
  std::string_view stem = dos_name_part(p.ZQWPAG_DIR);
  for (const std::string& other : p.fs.others_beside(p.ZQWPAG_DIR)) {
    // One under a temporary's name blocks no write (the next name is
    // taken), but a directory there no job removes (a FIFO or a link it
    // does, as a temporary).
    if (is_temporary_name(other) && other.size() > stem.size() &&
        same_file_name(std::string_view(other).substr(0, stem.size()), stem)) {
      std::string name = p.ZQWPAG_DIR + other.substr(stem.size());
      bool swept = std::any_of(temporaries.begin(), temporaries.end(),
                               [&](const std::string& tmp) { return same_file_name(tmp, name); });
      if (!swept) s.report(name, 1, ProblemKind::kNotAFile, "not a regular file where a temporary file goes");
      continue;
    }
    if (other.size() < stem.size() || !same_file_name(std::string_view(other).substr(0, stem.size()), stem))
      continue;
    if (naming_rule_gives(p, std::string_view(other).substr(stem.size())))
      s.report(p.ZQWPAG_DIR + other.substr(stem.size()), 1, ProblemKind::kNotAFile,
               "not a regular file: no entry can be filed in it");
  }
  for (const std::string& name : wp_directory_files(p, false)) {
    std::string_view rest = short_name(p, name);
    if (naming_rule_gives(p, rest)) {
      s.look_at_file(name);
    } else if (rest.size() >= 3 && upper_cased(std::string(rest.substr(rest.size() - 3))) == ".WP") {
      s.report(name, 1, ProblemKind::kBadName, "the naming rule gives no WP file this name");
    }
  }
  return std::move(s.scan);
}

}  // namespace plovan::wp
