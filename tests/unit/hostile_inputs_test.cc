// Hostile inputs: user files, lookup files, sources of the imports and
// parameter files of every size and of garbage.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "unit/hostile_station.h"

namespace plovan::hostile {
namespace {

// The baseline for the other tests: with the station's files just as the constructor writes them,
// every job runs in one session without an error screen.
TEST(HostileFiles, TheStationOfTheseTestsFilesAnEntryFromEveryJob) {
  HostileStation s;
  s.run(kEveryJob);
  std::map<std::string, std::string> files = wp_files(s.path("WP"));
  // W1ABC has three sources, and the newest date ends up on file: 900101 in the old 1C.WP, 920315
  // in its user record, 990101 in SRC/1C.WP. Its line keeps its place; N0ABC, new to the file,
  // goes to the end.
  EXPECT_EQ(files["1C.WP"],
            "C~K1ABC Q~K1ABC.#X.MA.USA.NA O~900101 \r\n"
            "C~W1ABC Q~N0XYZ.#ABC.DE.USA.NA O~990101 \r\n"
            "C~N0ABC Q~W1AW.#NE.CT.USA.NA \r\n");
  EXPECT_EQ(files["1D.WP"],
            "C~W1ABD Q~N0XYZ.#X O~920101 N~JOE Z~10 L~LOC \r\n"
            "C~K1ABD Q~W1AW.#NE.CT.USA.NA O~930101 \r\n");
  EXPECT_EQ(files["1E.WP"], "C~W1ABE Q~N0XYZ.#ABC.DE.USA.NA O~920315 N~JOE Z~12345 L~PLACE \r\n");
  EXPECT_EQ(files["9Z.WP"],
            "C~KA1ZZZ Q~W1AW.#NE.CT.USA.NA O~920315 \r\nC~N0XYZ Q~N0XYZ.#ABC.DE.USA.NA O~810101 \r\n");
  EXPECT_EQ(s.console.errors, std::vector<std::string>{});
}

TEST(HostileFiles, EveryInputOfGarbageEmptyOrOneByteEndsEveryJobAtTheMenu) {
  const std::string mb(1 << 20, 'A');
  struct Contents {
    const char* what;
    std::string bytes;
  } contents[] = {
      {"garbage with NUL bytes", garbage(20000, 7)},
      {"empty", ""},
      {"one byte", "C"},
      {"a line end only", "\r\n"},
      {"a line of 1 MB", mb + "\r\n"},
      {"a line of 1 MB without line end", "C~W1ABC Q~N0XYZ " + mb},
  };
  // Eight inputs times six contents make 48 runs. Each has a fresh station, so one file is bad
  // while the others keep their usual content.
  for (const char* input : {"USER.ZQ", "HLOOKUP.ZQ", "SRC/TOVAK.TXT", "SRC/MSYS.TXT", "SRC/1C.WP",
                            "SRC/KORVID.REJ", "WP/1C.WP", "PARMS.ZQ"}) {
    for (const Contents& c : contents) {
      SCOPED_TRACE(std::string(input) + ": " + c.what);
      HostileStation s;
      s.put(input, c.bytes);
      s.run(kEveryJob);
      for (const std::string& error : s.console.errors) {
        EXPECT_TRUE(error.starts_with("*** Tesmar *** ERROR # >") || error == kCapacity ||
                    error.starts_with("Cant find "))
            << error;
      }
    }
  }
}

TEST(HostileFiles, ALookupFileOfOne100KbLineIsSearchedAndImportedToTheEnd) {
  HostileStation s;
  std::string line = "N0XYZ   .#ABC.DE.USA.NA ";
  std::string bytes = garbage(100000, 3);
  // A CR, LF or Ctrl-Z (26) among the random bytes could end the line or the text early. With an x
  // in its place the file stays one line of 100,024 bytes.
  for (char& c : bytes) {
    if (c == '\n' || c == '\r' || c == 26) c = 'x';
  }
  s.put("HLOOKUP.ZQ", line + bytes);
  s.run("UH");
}

TEST(HostileFiles, AUserFileOf40000RecordsIsReadToItsLastRecord) {
  HostileStation s;
  std::string users;
  for (int i = 1; i <= 40000; ++i) {
    // Mostly empty records, so that the run is about the record count.
    std::string call = "W1A" + std::string(1, static_cast<char>('A' + i / 1000 % 26));
    // One record in a thousand holds a user: i = 1000 gives W1ABX, i = 40000 gives W1AOX (40 % 26
    // = 14). From i = 27000 the callsigns repeat, and run() accepts each on file only once.
    users += i % 1000 == 0 ? user_record(call + "X", "N0XYZ") : std::string(96, '\0');
  }
  users += user_record("K1ABC", "W1AW");  // record 40 001
  s.put("USER.ZQ", users);
  s.run("U");
  EXPECT_EQ(s.console.errors, std::vector<std::string>{});
  // Position 0, because K1ABC already has the first line of 1C.WP and the newer record replaces it
  // in place.
  EXPECT_EQ(wp_files(s.path("WP"))["1C.WP"].find("C~K1ABC Q~W1AW.#NE.CT.USA.NA O~920315 \r\n"), 0u);
}

TEST(HostileFiles, ParameterFilesOfManyLinesALongLineOrCrLineEndsAreRead) {
  std::string many;
  for (int i = 0; i < 10000; ++i) many += "; a comment line of the board's own\r\n";
  struct Case {
    const char* what;
    std::string parms;
  } cases[] = {
      {"10,000 lines before the settings", many + kParms},
      {"10,000 lines after the settings", kParms + many},
      {"a line of 10,000 characters", std::string(10000, 'Z') + "\r\n" + kParms},
      {"a ;ZQWPAG_DIR of 10,000 characters", ";ZQWPAG_DIR = " + std::string(10000, 'W') + "\r\n" + kParms},
      {"CR line ends",
       [] {
         std::string cr = kParms;
         // Dropping the LF of each pair leaves a bare CR, so the search finds one pair fewer each
         // time and the loop ends.
         for (std::size_t at; (at = cr.find("\r\n")) != std::string::npos;) cr.erase(at + 1, 1);
         return cr;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostileStation s;
    s.put("PARMS.ZQ", c.parms);
    s.run(kEveryJob);
  }
}

}  // namespace
}  // namespace plovan::hostile
