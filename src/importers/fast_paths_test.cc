// The fast paths (remembered lookup answers, directory-free appends) must
// show and file exactly what the plain paths do: the same station runs
// through both, and every WP file and every screen seen at a poll is
// compared.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "importers/jobs.h"
#include "plovan/run.h"
#include "shell/program.h"
#include "testing/memory_file_system.h"
#include "testing/scripted_console.h"
#include "testing/station.h"
#include "testing/test_clock.h"

namespace plovan {
namespace {

using testing::TestUser;

// Keeps the whole screen each time the keyboard is polled, which is at
// least once per entry: every line written stays in view until then.
class RecordingConsole : public ScriptedConsole {
 public:
  std::optional<Keystroke> poll_key() override {
    std::string shot;
    for (int r = 1; r <= Screen::kRows; ++r) shot += screen().row_text(r) + "\n";
    shots.push_back(std::move(shot));
    return ScriptedConsole::poll_key();
  }
  std::vector<std::string> shots;
};

struct Station {
  explicit Station(Paths paths = Paths::kFast) : p(console, fs, testing::test_clock(), paths) {}
  RecordingConsole console;
  MemoryFileSystem fs;
  Program p;
  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> out;
    for (const std::string& name : fs.names()) out[name] = fs.content(name);
    return out;
  }
};

std::string board(int i) {
  char call[16];
  std::snprintf(call, sizeof call, "%c%d%c%c", "KNWA"[i % 4], i % 10, 'A' + i % 26, 'A' + i / 26 % 26);
  return call;
}

// A lookup file of several pieces; some boards are the start of others, and
// one line holds a board without a route.
std::string lookup_file(int boards) {
  std::string text;
  for (int i = 0; i < boards; ++i) {
    std::string call = board(i) + (i % 7 == 0 ? "X" : "");
    call.resize(8, ' ');
    text += call + ".#R" + std::to_string(i) + ".MA.USA.NA  BOARD NUMBER " + std::to_string(i) + "\r\n";
  }
  return text + "N0ROUTE\r\n";
}

// User records whose home boards repeat over many more boards than
// HIER_CACHE holds, with boards not on file, lower-case boards and callsigns
// met again with other dates.
std::string user_file() {
  std::vector<TestUser> users;
  for (int i = 0; i < 700; ++i) {
    TestUser u;
    int who = i % 450;  // the last 250 records meet callsigns again
    u.call = std::string(1, "KWN"[who % 3]) + std::to_string(who % 10) +
             static_cast<char>('A' + who / 10 % 26) + static_cast<char>('A' + who % 26);
    u.name = "OP" + std::to_string(who);
    int b = (i * 37) % 160;
    u.board = b % 40 == 39 ? "Q9NONE" : b % 23 == 0 ? "n0route" : board(b * 5 + b % 3);
    if (b % 11 == 0) u.board[0] = static_cast<char>(u.board[0] + 32);
    u.zip = std::to_string(10000 + i);
    u.stamp = 176731200 + (i % 3 - 1) * 40000000;
    users.push_back(u);
  }
  return testing::user_file(users);
}

void set_up(Station& r) {
  r.fs.add_directory(testing::kWpDir);
  r.fs.put("PARMS.ZQ",
           ";ZQWPAG_DIR = C:\\ZQ\\WP\\\r\n;WP_FILE_TYPE = M\r\n;WP_FILE_SIZE = 32000\r\n"
           "ZQ_SIGN = TEST\r\nH_LOOKUP_FILE = C:\\ZQ\\HLOOKUP.ZQ\r\nUSER_FILE = C:\\ZQ\\USER.ZQ\r\n");
  r.fs.put(testing::kLookupFile, lookup_file(900));
  r.fs.put(testing::kUserFile, user_file());
  // A merge source: newer lines for callsigns on file and lines for new ones.
  for (char last : std::string("ABCDEFGH")) {
    std::string text;
    for (int i = 0; i < 30; ++i) {
      std::string call = std::string(1, "KWN"[i % 3]) + std::to_string(i % 10) + "A" + last;
      text += "C~" + call + " Q~" + board(i * 5) + (i % 4 == 0 ? ".#GIVEN" : "") + " O~0" +
              std::to_string(10101 + i) + " N~M" + std::to_string(i) + " \r\n";
    }
    r.fs.put("C:\\ZQ\\MERGE\\" + std::string(1, "0123456789"[last % 10]) + last + ".WP", text);
  }
}

void run_jobs(Station& r) {
  auto run = [&](const std::string& keys, const std::string& line = "") {
    r.console.keys(keys);
    if (!line.empty()) r.console.line(line);
    r.console.keys(" Q");  // the merge's return prompt, if any, and the end
    try {
      run_program(r.p);
    } catch (const ScriptEnded&) {
    }
  };
  run("U");
  run("W", "C:\\ZQ\\MERGE\\");
  // A changed lookup file is seen by the next lookup that misses.
  std::string text = r.fs.content(testing::kLookupFile);
  r.fs.put(testing::kLookupFile, "Q9NONE  .#NOW.KNOWN\r\n" + text);
  run("U");
  run("H");
}

void expect_the_same(Station& fast, Station& plain) {
  std::map<std::string, std::string> fast_files = fast.files(), plain_files = plain.files();
  ASSERT_EQ(fast.fs.names(), plain.fs.names());
  for (const auto& [name, content] : plain_files) EXPECT_TRUE(fast_files[name] == content) << name;
  ASSERT_EQ(fast.console.shots.size(), plain.console.shots.size());
  for (std::size_t i = 0; i < fast.console.shots.size(); ++i)
    ASSERT_EQ(fast.console.shots[i], plain.console.shots[i]) << "at poll " << i;
  EXPECT_EQ(fast.p.RUN_COUNT, plain.p.RUN_COUNT);
}

TEST(FastPaths, FileAndShowExactlyWhatThePlainPathsDo) {
  Station fast, plain(Paths::kPlain);
  set_up(fast);
  set_up(plain);
  run_jobs(fast);
  run_jobs(plain);
  expect_the_same(fast, plain);
  EXPECT_GT(fast.console.shots.size(), 2000u) << "the jobs ran";
  EXPECT_LT(fast.fs.count(MemoryFileSystem::Op::kRead), plain.fs.count(MemoryFileSystem::Op::kRead));
}

// A merge into WP files of more than one page: lines replaced by lines of
// the same length, longer and shorter ones, the line across the first page
// boundary, the last line, and a last line without its line end; new lines
// appended to such a file too.
void set_up_replacements(Station& r) {
  set_up(r);
  std::string on_file, merged;
  auto call = [](int i) {
    return std::string(1, "KWN"[i % 3]) + std::to_string(i % 10) + char('B' + i / 10) + "AC";
  };
  std::size_t crossing = 0;
  for (int i = 0; i < 90; ++i) {
    std::string line =
        "C~" + call(i) + " Q~N0XYZ.#ABC.DE.USA.NA O~900101 N~" + std::string(1 + i % 7, 'O') + " \r\n";
    if (on_file.size() < 4096 && on_file.size() + line.size() > 4096) crossing = static_cast<std::size_t>(i);
    on_file += line;
  }
  for (int i = 0; i < 90; ++i) {
    bool replaced = i % 9 == 4 || static_cast<std::size_t>(i) == crossing || i == 89 || i == 0;
    if (!replaced) continue;
    int length = 1 + i % 7 + (i % 4 == 0 ? 0 : i % 4 == 1 ? 5 : i % 4 == 2 ? -1 : 20);
    merged += "C~" + call(i) + " Q~N0XYZ.#ABC.DE.USA.NA O~990101 N~" + std::string(std::max(length, 1), 'M') +
              " \r\n";
  }
  merged += "C~K9ZAC Q~N0XYZ.#NEW.DE.USA.NA O~990101 N~NEW \r\n";
  r.fs.put("C:\\ZQ\\WP\\1C.WP", on_file);
  r.fs.put("C:\\ZQ\\MERGE\\1C.WP", merged);
  // A last line without its line end, replaced, and one appended to.
  r.fs.put("C:\\ZQ\\WP\\1D.WP", "C~K0BAD Q~N0XYZ.#ABC O~900101 \r\nC~K1BAD Q~N0XYZ.#ABC O~900101 ");
  r.fs.put("C:\\ZQ\\MERGE\\1D.WP", "C~K1BAD Q~N0XYZ.#ABC O~990101 N~LONGER \r\n");
  r.fs.put("C:\\ZQ\\WP\\1E.WP", "C~K0BAE Q~N0XYZ.#ABC O~900101 ");
  r.fs.put("C:\\ZQ\\MERGE\\1E.WP", "C~K1BAE Q~N0XYZ.#ABC O~990101 \r\n");
}

TEST(FastPaths, ReplaceLinesOfEveryLengthAndPlaceAsThePlainPathsDo) {
  Station fast, plain(Paths::kPlain);
  for (Station* r : {&fast, &plain}) {
    set_up_replacements(*r);
    r->console.keys("W");
    r->console.line("C:\\ZQ\\MERGE\\");
    r->console.keys(" Q");
    try {
      run_program(r->p);
    } catch (const ScriptEnded&) {
    }
  }
  expect_the_same(fast, plain);
  EXPECT_NE(fast.fs.content("C:\\ZQ\\WP\\1C.WP").find("O~990101 N~MMMMMMMMMMMMMMMMMMMMM"), std::string::npos)
      << "the lines were replaced";
}

}  // namespace
}  // namespace plovan
