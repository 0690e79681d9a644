// Fuzz targets: each puts the fuzzer's bytes into one input file of an
// in-memory station and runs the real program on it with the keys of one
// job, to the menu that follows (updates: plovan-wp import-updates on a
// message of update lines). Built once per target with
// -DPLOVAN_FUZZ_TARGET=<name>. Afterwards the WP files are judged: whatever
// the input, each holds only whole lines ended by CR LF that begin with
// "C~", no temporary file is left, (filing) every line of an existing WP
// file is still there unless it was the line of a callsign filed, and
// (updates) plovan-wp check finds nothing in them but what the merge's own
// rules leave (a file a last entry took over its capacity, a home board not
// looked up); (state_files) serve and export over the station's own state
// files of any content end with status 0 or 1.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "plovan/run.h"
#include "plovan_wp/command_line.h"
#include "shell/program.h"
#include "testing/memory_file_system.h"
#include "testing/scripted_console.h"
#include "testing/test_clock.h"
#include "testing/user_records.h"

namespace {

using namespace plovan;

constexpr const char* kParms =
    "H_LOOKUP_FILE = HLOOKUP.ZQ\r\nUSER_FILE = USER.ZQ\r\n;ZQWPAG_DIR = WP\\\r\n;WP_FILE_TYPE = M\r\n"
    ";WP_FILE_SIZE = 2000\r\n";
constexpr const char* kLookup =
    "N0XYZ   .#ABC.DE.USA.NA\r\nW1AW    .#NE.CT.USA.NA\r\nK1ABC   .#X.MA.USA.NA\r\n";
// The merge source of the filing target: a newer line for W1ABC (also filed
// by U) and a callsign that the lookup import files too.
constexpr const char* kMergeSource =
    "C~W1ABC Q~N0XYZ.#ABC.DE.USA.NA O~990101 N~JOE \r\nC~K1ABC Q~W1AW O~930101 L~X \r\n";
// The only callsigns filed in WP\1C.WP by the filing target's jobs.
constexpr const char* kFiledIn1C[] = {"C~W1ABC ", "C~K1ABC "};

// A user record for |call| with home board |board|, dated 15 March 1992.
std::string user_record(const std::string& call, const std::string& board) {
  plovan::testing::TestUser u;
  u.call = call;
  u.board = board;
  return plovan::testing::user_record_bytes(u);
}

struct Station {
  MemoryFileSystem fs;
  ScriptedConsole console;
  Station(const std::string& parms) {
    fs.add_directory("WP");
    fs.add_directory("SRC");
    fs.put("PARMS.ZQ", parms);
    fs.put("HLOOKUP.ZQ", kLookup);
    fs.put("USER.ZQ", user_record("W1ABC", "N0XYZ") + user_record("KA1ZZZ", "W1AW"));
  }
  void run() {
    Program p(console, fs, testing::test_clock());
    try {
      run_program(p);
    } catch (const ScriptEnded&) {
    }
    lookup_file = p.H_LOOKUP_FILE;
  }
  // A missing lookup file is created empty, whatever its name.
  std::string lookup_file;
};

[[noreturn]] void broken(const std::string& what, const std::string& file) {
  std::fprintf(stderr, "WP database damaged: %s in %s\n", what.c_str(), file.c_str());
  std::abort();
}

bool is_wp_file(const std::string& name) {
  return name.size() > 3 && name.compare(name.size() - 3, 3, ".WP") == 0 && name.starts_with("WP\\");
}

struct Line {
  std::string text;  // without its line end
  bool crlf;         // ended by CR LF
};

// The lines of |text| as a text reader sees them: ended by CR LF, a lone CR
// or a lone LF, the last one possibly unended.
std::vector<Line> lines_of(const std::string& text) {
  std::vector<Line> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos) end = text.size();
    bool crlf = end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n';
    out.push_back({text.substr(at, end - at), crlf});
    at = end + (crlf ? 2 : 1);
  }
  return out;
}

bool filed_in_1c(const std::string& line) {
  for (const char* key : kFiledIn1C) {
    if (line.starts_with(key)) return true;
  }
  return false;
}

void expect_whole_lines(const std::string& name, const std::string& text) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t lf = text.find('\n', at);
    if (lf == std::string::npos) broken("a line without its line end", name);
    if (lf == at || text[lf - 1] != '\r') broken("a line end that is not CR LF", name);
    if (text.compare(at, 2, "C~") != 0) broken("a line that does not begin with C~", name);
    if (text.find('\r', at) != lf - 1) broken("a CR inside a line", name);
    at = lf + 1;
  }
}

// An existing WP file may hold anything. Afterwards each of its lines is
// still there (ended now, perhaps), except a filed callsign's line, which
// may have been replaced; every other line is a whole new one of a filed
// callsign.
void expect_lines_kept(const std::string& name, const std::string& before, const std::string& after) {
  std::map<std::string, int> old_lines;
  for (const Line& line : lines_of(before)) ++old_lines[line.text];
  for (const Line& line : lines_of(after)) {
    // A whole line of a filed callsign is new or old; either is sound.
    if (line.crlf && filed_in_1c(line.text)) continue;
    int& left = old_lines[line.text];
    if (left <= 0) broken("a line that is neither old nor a whole new one: " + line.text.substr(0, 40), name);
    --left;
  }
  for (const auto& [text, left] : old_lines) {
    if (left > 0 && !filed_in_1c(text)) broken("a line lost: " + text.substr(0, 40), name);
  }
}

bool same_name(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper_key(a[i]) != upper_key(b[i])) return false;
  }
  return true;
}

void judge(const MemoryFileSystem& fs, const std::string& existing, const std::string& lookup_file) {
  for (const std::string& name : fs.names()) {
    if (name.ends_with(".WP.~TMP") && !same_name(name, lookup_file)) broken("a temporary file left", name);
    if (!is_wp_file(name)) continue;
    const std::string text = fs.content(name);
    // A file of fewer than 5 bytes counts as empty and is written over.
    if (name == "WP\\1C.WP" && !existing.empty() && text == existing) continue;
    if (name == "WP\\1C.WP" && existing.size() >= 5) {
      expect_lines_kept(name, existing, text);
    } else {
      expect_whole_lines(name, text);
    }
  }
}

// The update lines of |message| filed by plovan-wp; whatever they hold,
// check finds the WP files whole and sound.
void fuzz_updates(const std::string& message) {
  Station s(kParms);
  s.fs.put("UPDATE.TXT", message);
  auto nowhere = [](const std::string&) { return false; };
  std::ostringstream out;
  std::ostringstream err;
  int status = wp::run_command_line({"import-updates", "--types", "UGI", "UPDATE.TXT"}, s.fs,
                                    testing::test_clock(), out, err, nowhere);
  if (status != 0 && status != 2)
    broken("import-updates ended with status " + std::to_string(status), err.str());
  judge(s.fs, "", "HLOOKUP.ZQ");
  std::ostringstream report;
  wp::run_command_line({"check"}, s.fs, testing::test_clock(), report, err, nowhere);
  std::istringstream lines(report.str());
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("plovan-wp: check:")) continue;
    // The merge's own rules leave these: a last entry may take a WP file
    // over its capacity, and an entry added to an empty WP file is not
    // looked up.
    if (line.find("more than WP_FILE_SIZE") != std::string::npos) continue;
    if (line.find("has no hierarchical address") != std::string::npos) continue;
    broken("check: " + line, "WP\\");
  }
}

// The station's own state of the exchange holds |bytes|, cut at each NUL
// into WPSERVED.ST, WPORIGIN.ST, WPBID.ST and a STATE file: serve and a
// night's export read them as they are, ending with status 0 or 1 (a state
// file named as not of its form), and the WP files stay whole.
void fuzz_state_files(const std::string& bytes) {
  std::string parms = kParms;
  parms += "ZQ_SIGN = N0CALL\r\n";
  Station s(parms);
  const char* names[] = {"WPSERVED.ST", "WPORIGIN.ST", "WPBID.ST", "N0XYZ.ST"};
  std::size_t at = 0;
  for (const char* name : names) {
    std::size_t end = std::min(bytes.find('\0', at), bytes.size());
    s.fs.put(name, bytes.substr(at, end - at));
    at = std::min(end + 1, bytes.size());
  }
  s.fs.put("IN.TXT",
           "SP WP @ N0CALL < N0XYZ $1_N0XYZ\r\nWP Update\r\nR:270101/0100Z @:N0XYZ.#ABC.DE.USA.NA\r\n\r\n"
           "On 270101 K1ABC/U @ N0XYZ.#ABC.DE.USA.NA zip ? Ann ?\r\n/EX\r\n"
           "SP WP < W1AW\r\nq\r\nK1ABC ?\r\n/EX\r\n");
  auto nowhere = [](const std::string&) { return false; };
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"serve", "IN.TXT"},
        std::vector<std::string>{"export", "--changed", "N0XYZ.ST", "--message", "WP@W1AW", "-o",
                                 "OUT.TXT"}}) {
    std::ostringstream out;
    std::ostringstream err;
    int status = wp::run_command_line(words, s.fs, testing::test_clock(), out, err, nowhere);
    if (status != 0 && status != 1)
      broken(words[0] + " ended with status " + std::to_string(status), err.str());
  }
  judge(s.fs, "", "HLOOKUP.ZQ");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string target = PLOVAN_FUZZ_TARGET;
  if (target == "updates") {
    fuzz_updates(bytes);
    return 0;
  }
  if (target == "state_files") {
    fuzz_state_files(bytes);
    return 0;
  }
  std::string parms = kParms;
  if (target == "parms") parms = bytes;
  // The filing target reads WP files of any size up to the largest limit.
  if (target == "filing") parms.replace(parms.find("2000"), 4, "32000");
  Station s(parms);
  // Each reader's job: the file that takes the fuzz bytes, the menu key,
  // the name or path typed, and the keys after it.
  struct Job {
    const char* target;
    const char* file;
    const char* key;
    const char* line;  // nullptr: none is typed
    const char* after;
  };
  static const Job kJobs[] = {
      {"parms", nullptr, "UH", nullptr, ""},
      {"user_records", "USER.ZQ", "U", nullptr, ""},
      {"lookup_lines", "HLOOKUP.ZQ", "H", nullptr, ""},
      {"lookup_search", "HLOOKUP.ZQ", "U", nullptr, ""},
      {"tovak", "SRC\\IN.TXT", "O", "SRC\\IN.TXT", "T"},
      {"msys", "SRC\\IN.TXT", "O", "SRC\\IN.TXT", "M"},
      {"wp_lines", "SRC\\3K.WP", "W", "SRC\\", " "},
      {"reject_lines", "SRC\\KORVID.REJ", "R", "SRC\\", ""},
  };
  std::string existing;
  for (const Job& job : kJobs) {
    if (target != job.target) continue;
    if (job.file != nullptr) s.fs.put(job.file, bytes);
    s.console.keys(job.key);
    if (job.line != nullptr) s.console.line(job.line);
    s.console.keys(job.after);
  }
  if (target == "filing") {
    // An arbitrary existing WP file meets a user import (replace or add),
    // a merge (replace or add) and a lookup import (a plain import).
    existing = bytes;
    s.fs.put("WP\\1C.WP", bytes);
    s.fs.put("SRC\\1C.WP", kMergeSource);
    s.console.keys("U");
    s.console.keys("W");
    s.console.line("SRC\\");
    s.console.keys(" ");
    s.console.keys("H");
  }
  s.run();
  judge(s.fs, existing, s.lookup_file);
  return 0;
}
