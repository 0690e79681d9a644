/*
 * Builds a scratch station on disk, drives the real program through it with scripted keys and
 * judges the WP files it leaves. The constructor fills the directory and makes it current; a test
 * may then overwrite files with put() before it calls run(). run() reads the WP files, plays the
 * keys until the script is used up and compares both states line by line. The current directory
 * belongs to the whole process, so of two stations the later one has to end first.
 */
#include "unit/hostile_station.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "platform/posix_file_system.h"
#include "plovan/run.h"
#include "shell/program.h"
#include "testing/test_clock.h"
#include "testing/user_records.h"

namespace plovan::hostile {

namespace fs = std::filesystem;

namespace {

// "C~" and the callsign of a line, or "" for a line that is not an entry line.
std::string call_of(const std::string& line) {
  if (!line.starts_with("C~")) return "";
  // Without a space the whole line is the key. The "C~" stays in it: "C~W1ABC Q~W1AW" gives
  // "C~W1ABC".
  return line.substr(0, line.find(' '));
}

// The lines of |text| as a text reader sees them, and whether each ends in CR LF.
std::vector<std::pair<std::string, bool>> lines_of(const std::string& text) {
  std::vector<std::pair<std::string, bool>> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    // A lone CR or LF ends a line too, but only the pair sets crlf.
    bool crlf = end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n';
    out.emplace_back(text.substr(at, end - at), crlf);
    at = end + (crlf ? 2 : 1);
  }
  return out;
}

}  // namespace

std::string user_record(const std::string& call, const std::string& board) {
  plovan::testing::TestUser u;
  u.call = call;
  u.board = board;
  return plovan::testing::user_record_bytes(u);
}

std::string garbage(std::size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xff);
  return bytes;
}

void expect_wp_file_sound(const std::string& name, const std::string& before, const std::string& after) {
  SCOPED_TRACE(name);
  // Counts, not sets: a callsign held twice before may be held twice after, but not three times.
  std::map<std::string, int> old_lines, old_calls, calls;
  if (before.size() >= 5) {  // a shorter file counts as empty and is written over
    for (const auto& [line, crlf] : lines_of(before)) {
      ++old_lines[line];
      ++old_calls[call_of(line)];
    }
  }
  for (const auto& [line, crlf] : lines_of(after)) {
    std::string call = call_of(line);
    if (!call.empty() && ++calls[call] > std::max(1, old_calls[call])) ADD_FAILURE() << call << " twice";
    // Each old line excuses one equal line, even one without CR LF; whatever is left over has to
    // be a newly written entry.
    if (old_lines[line] > 0) {
      --old_lines[line];
      continue;
    }
    EXPECT_TRUE(crlf && !call.empty()) << "half a line: " << line.substr(0, 60);
  }
  for (const auto& [line, left] : old_lines) {
    if (left > 0) {
      // A line that is no entry has the key "", which is not counted in calls, so it has to
      // survive unchanged.
      EXPECT_GT(calls[call_of(line)], 0) << "lost: " << line.substr(0, 60);
    }
  }
}

std::map<std::string, std::string> wp_files(const fs::path& dir) {
  std::map<std::string, std::string> out;
  if (!fs::is_directory(dir)) return out;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    out[e.path().filename().string()] = bytes.str();
  }
  return out;
}

HostileStation::HostileStation() {
  // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
  char tmpl[] = "/tmp/plovan-hostile.XXXXXX";
  root_ = mkdtemp(tmpl);
  old_cwd_ = fs::current_path();
  fs::current_path(root_);
  put("PARMS.ZQ", kParms);
  put("HLOOKUP.ZQ", kLookup);
  put("USER.ZQ", kUsers);
  put("WP/1C.WP", kOld1C);
  put("SRC/1C.WP", "C~W1ABC Q~N0XYZ.#ABC.DE.USA.NA O~990101 \r\nC~K1ABD Q~W1AW O~930101 \r\n");
  put("SRC/KORVID.REJ", "C~N0ABC Q~W1AW \r\n");
  put("SRC/TOVAK.TXT", "W1ABD.#X 1 920101 4 5 6 7 8 N0XYZ 10 JOE LOC\r\n");
  put("SRC/MSYS.TXT", "W1ABE  JOE        PLACE                12345  N0XYZ  92 MAR 15\r\n");
}
HostileStation::~HostileStation() {
  fs::current_path(old_cwd_);
  std::error_code ignored;
  // A read-only WP could not be emptied, so the owner's rights come back before the removal.
  fs::permissions(root_ / "WP", fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(root_, ignored);
}

void HostileStation::put(const std::string& name, const std::string& content) {
  fs::create_directories((root_ / name).parent_path());
  std::ofstream(root_ / name, std::ios::binary) << content;
}
void HostileStation::run(const std::string& keys) {
  std::map<std::string, std::string> before = wp_files(root_ / "WP");
  PosixFileSystem files;
  Program p(console, files, testing::test_clock());
  queue(keys);
  try {
    // The expected end is ScriptEnded, thrown when the program wants a key and none is left.
    run_program(p);
    ADD_FAILURE() << "the program ended instead of waiting at the menu";
  } catch (const ScriptEnded&) {
  }
  std::string status = console.screen().row_text(25);
  EXPECT_NE(status.find(kMenu), std::string::npos) << "ended at: " << status;
  for (const auto& [name, after] : wp_files(root_ / "WP")) {
    EXPECT_FALSE(name.ends_with(".~TMP")) << "temporary file left";
    // before[name] is "" for a file this run made, so each of its lines has to be a whole entry.
    expect_wp_file_sound(name, before[name], after);
  }
}

void HostileStation::queue(const std::string& keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] != '|') {
      console.keys(std::string(1, keys[i]));
      continue;
    }
    std::size_t end = keys.find('|', i + 1);
    console.line(keys.substr(i + 1, end - i - 1));
    i = end;
  }
}

}  // namespace plovan::hostile
