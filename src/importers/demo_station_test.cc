// The demo station of examples/station, imported with U, H and O in each
// text format: its files must show every kind of line the imports know.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "importers/jobs.h"
#include "shell/program.h"
#include "testing/menu_jobs.h"
#include "testing/station.h"

namespace plovan {
namespace {

using testing::TestProgram;

// Binary mode keeps the line ends and raw user records byte for byte. A name that cannot be opened
// gives an empty string and no error here; DemoStation checks for that.
std::string station_file(const std::string& name) {
  std::ifstream in(std::string(PLOVAN_SOURCE_DIR) + "/examples/station/" + name, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct DemoStation {
  TestProgram t;
  DemoStation() {
    t.p.ZQWPAG_DIR = "WP\\";
    t.p.WP_FILE_SIZE = 32000;
    t.p.USER_FILE = "USER.ZQ";
    t.p.H_LOOKUP_FILE = "HLOOKUP.ZQ";
    t.fs.add_directory("WP");
    for (const char* name : {"USER.ZQ", "HLOOKUP.ZQ", "TOVAK.TXT", "MSYS.TXT"}) {
      std::string content = station_file(name);
      // EXPECT and not ASSERT, since an ASSERT returns from its function and cannot be used in a
      // constructor.
      EXPECT_FALSE(content.empty()) << name;
      t.fs.put(name, content);
    }
  }
  // The name and the key are queued before the job starts, in the order the prompts read them: a
  // line first, then one key.
  void other(const char* name, const char* format) {
    t.console.line(name);
    t.console.keys(format);
    testing::in_job(t.p, [&] { testing::other_file_as_asked(t.p); });
  }
};

TEST(DemoStation, UserFileGivesItsEntriesAndEachKindOfRejection) {
  DemoStation s;
  testing::in_job(s.t.p, [&] { import_user_file(s.t.p); });
  // The file name ends in the callsign's last character: N0CALL is filed in 0L.WP, KA1XYZ in
  // 0Z.WP.
  EXPECT_EQ(s.t.fs.content("WP\\0L.WP"), "C~N0CALL Q~N0XYZ.#ABC.DE.USA.NA O~920315 N~JOE Z~12345 \r\n");
  EXPECT_EQ(s.t.fs.content("WP\\0W.WP"), "C~W1AW Q~W1ABC.#NEB.MA.USA.NA O~950601 N~HIRAM Z~06111 \r\n");
  EXPECT_EQ(s.t.fs.content("WP\\0B.WP"), "C~K1AB Q~W1ABC.#NEB.MA.USA.NA O~011130 N~ANN \r\n");
  EXPECT_EQ(s.t.fs.content("WP\\0Z.WP"), "C~KA1XYZ Q~N0XYZ.#ABC.DE.USA.NA O~980101 Z~03101 \r\n");
  EXPECT_EQ(s.t.fs.content("WP\\0C.WP"), "C~KB2ABC Q~KB2DEF.#WNY.NY.USA.NA O~101010 N~    Z~14201 \r\n");
  // The list is compared whole, so a further rejected record in the demo user file needs its row
  // here, in screen order.
  EXPECT_EQ(testing::rows_starting(s.t, "Rejected "),
            (std::vector<std::string>{
                "Rejected C~NOCALL",
                "Rejected Q~   C~N0ABC       No QTH data",
                "Rejected Q~ABC              C~N0DEF       Poor QTH data",
                "Rejected   no hier.address on file",
            }));
  EXPECT_EQ(s.t.p.USER_RECORD_NO, 12);
}

TEST(DemoStation, LookupAndTextFilesGiveTheirEntries) {
  DemoStation s;
  testing::in_job(s.t.p, [&] { import_lookup_file(s.t.p); });
  EXPECT_EQ(s.t.fs.content("WP\\0Z.WP"), "C~N0XYZ Q~N0XYZ.#ABC.DE.USA.NA O~810101 \r\n");
  // The -1 stays in the home board but not in the callsign, so the file is chosen by T and not by
  // 1.
  EXPECT_EQ(s.t.fs.content("WP\\0T.WP"), "C~VE3RPT Q~VE3RPT-1.#ON.CAN.NA O~810101 \r\n");
  s.other("TOVAK.TXT", "T");
  // The imports share one station, so the Tovak entry follows the lookup entry already on file;
  // another order of imports would change this text.
  EXPECT_EQ(s.t.fs.content("WP\\0Z.WP"),
            "C~N0XYZ Q~N0XYZ.#ABC.DE.USA.NA O~810101 \r\n"
            "C~W3XYZ Q~W3BBS.#EPA.PA.USA.NA O~930612 N~MARY Z~19101 "
            "L~PHILADELPHIA \r\n");
  EXPECT_EQ(s.t.fs.content("WP\\0C.WP"),
            "C~W1ABC Q~W1ABC.#NEB.MA.USA.NA O~810101 \r\n"
            "C~N2ABC Q~KB2DEF.#WNY.NY.USA.NA O~940101 Z~14201 L~BUFFALO \r\n");
  EXPECT_EQ(s.t.fs.content("WP\\0I.WP"), "C~WA3GHI Q~W3BBS.#EPA.PA.USA.NA O~970215 N~RITA \r\n");
  // K3DEF's date has 4 digits.
  EXPECT_EQ(s.t.fs.content("WP\\0F.WP"), "C~KB2DEF Q~KB2DEF.#WNY.NY.USA.NA O~810101 \r\n");
  s.other("MSYS.TXT", "M");
  // Compares the tail from VE3ABC on, past the W1ABC and N2ABC lines checked above. If VE3ABC is
  // missing, rfind gives npos and substr throws, which fails the test.
  EXPECT_EQ(s.t.fs.content("WP\\0C.WP").substr(s.t.fs.content("WP\\0C.WP").rfind("C~VE3ABC")),
            "C~VE3ABC Q~N0XYZ.#ABC.DE.USA.NA O~950704 N~GORD Z~M5V1A1 L~TORONTO \r\n");
  EXPECT_EQ(s.t.fs.content("WP\\0L.WP"),
            "C~N0JKL Q~N0XYZ.#ABC.DE.USA.NA O~991231 N~DAVE Z~80202 L~DENVER \r\n");
  EXPECT_EQ(s.t.fs.content("WP\\0O.WP"), "C~W1MNO Q~W1ABC.#NEB.MA.USA.NA O~020214 Z~02101 L~BOSTON \r\n");
  EXPECT_FALSE(s.t.fs.has("WP\\0R.WP"));       // K9PQR's home board is too short to look up
  EXPECT_EQ(s.t.fs.content("WP\\0U.WP"), "");  // K9ZZZ is not in the lookup file
}

}  // namespace
}  // namespace plovan
