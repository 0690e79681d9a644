// A callsign whose last character is a line break, a Ctrl-Z or a tab names
// no WP file, through every import that can carry one: the entry is dropped
// without a message. A real blank there names the file the blank gives.

#include <gtest/gtest.h>

#include <string>

#include "importers/jobs.h"
#include "shell/program.h"
#include "testing/menu_jobs.h"
#include "testing/station.h"

namespace plovan {
namespace {

using testing::TestProgram;

enum class Source { kUser, kTovak, kMsys };

void import_from(TestProgram& t, Source source, const std::string& call) {
  switch (source) {
    case Source::kUser: {
      testing::TestUser u;
      u.call = call;
      u.name = "JOE";
      u.board = "N0XYZ";
      t.fs.put(testing::kUserFile, testing::user_file({u}));
      testing::in_job(t.p, [&] { import_user_file(t.p); });
      return;
    }
    case Source::kTovak:
      t.fs.put("TOVAK.TXT", call + ".#ABC.DE.USA.NA X 920315 X X X X X N0XYZ 12345 JOE SOME TOWN\r\n");
      t.console.line("TOVAK.TXT");
      t.console.keys("T");
      break;
    case Source::kMsys: {
      std::string line = call;
      line.resize(7, ' ');
      t.fs.put("MSYS.TXT", line + "JOE        SOME TOWN            12345  N0XYZ  92-Mar-15\r\n");
      t.console.line("MSYS.TXT");
      t.console.keys("M");
      break;
    }
  }
  testing::in_job(t.p, [&] { testing::other_file_as_asked(t.p); });
}

TEST(CallsignEnd, ALineBreakCtrlZOrTabLastNamesNoWpFileAndABlankNamesItsOwn) {
  const char* const none = nullptr;
  struct Case {
    Source source;
    std::string call;
    const char* wp_file;  // the one WP file made, or none
  } cases[] = {
      {Source::kUser, "W1\r", none},
      {Source::kUser, "W1\n", none},
      {Source::kUser, "W1\x1a", none},
      {Source::kUser, "W1\t", none},
      {Source::kUser, "W1 ", "C:\\ZQ\\WP\\0.WP"},
      {Source::kTovak, "W1\r", none},
      {Source::kTovak, "W1\x1a", none},
      {Source::kTovak, "W1\t", none},
      {Source::kMsys, "W1\r", none},
      {Source::kMsys, "W1\x1a", none},
      {Source::kMsys, "W1\t", none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.source));
    SCOPED_TRACE("last byte " + std::to_string(static_cast<unsigned char>(c.call.back())));
    TestProgram t;
    testing::set_up_station(t);
    import_from(t, c.source, c.call);
    std::vector<std::string> wp_files;
    for (const std::string& name : t.fs.names()) {
      if (name.size() > 3 && name.compare(name.size() - 3, 3, ".WP") == 0) wp_files.push_back(name);
    }
    if (c.wp_file == nullptr) {
      EXPECT_TRUE(wp_files.empty()) << wp_files.front();
    } else {
      EXPECT_EQ(wp_files, std::vector<std::string>{c.wp_file});
    }
    EXPECT_TRUE(testing::rows_starting(t, "Rejected").empty());
  }
}

}  // namespace
}  // namespace plovan
