// Every today, tomorrow and time stamp of plovan-wp comes from the clock the
// Program is given: here 31 December 2026, 23:30 at the station and already
// 1 January 2027, 04:30 in UTC.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "plovan_wp/command_line.h"
#include "plovan_wp/transcript.h"
#include "testing/wp_station.h"

namespace plovan::wp {
namespace {

// Runs plovan-wp commands under clocks set by the test and checks the dates and stamps they write.
// The fixed clock holds a local and a UTC time that fall on different days and years, so a command
// that reads the wrong one gives a visibly wrong date. run_at passes the clock to run_command_line
// over a fresh station(), while the later tests call iso_time_now and Transcript directly.
// SteppingClock serves where the time has to change between two readings.
const FixedClock kNewYearsEve({2026, 12, 31, 23, 30, 0, -5L * 3600}, {2027, 1, 1, 4, 30, 0, 0});

// Collects both output streams and the status into the same result type as run_wp, so that lines()
// works on it, but lets the test choose the clock.
testing::WpResult run_at(const Clock& clock, MemoryFileSystem& fs, const std::vector<std::string>& words) {
  std::ostringstream out;
  std::ostringstream err;
  testing::WpResult r;
  r.status = run_command_line(words, fs, clock, out, err, [](const std::string&) { return false; });
  r.out = out.str();
  r.err = err.str();
  return r;
}

MemoryFileSystem station() {
  MemoryFileSystem fs;
  testing::put_demo_station(fs);
  fs.put("WP\\0L.WP", "C~N0CALL Q~N0CALL.#NEB.MA.USA.NA O~261201 \r\n");
  return fs;
}

// The local tomorrow is 270101, so the first line is taken and files K1AB in 0B.WP. By UTC,
// tomorrow would be 270102 and the second line would pass too.
TEST(TheClock, GivesImportUpdatesItsTomorrowByTheLocalDay) {
  MemoryFileSystem fs = station();
  fs.put("IN.TXT",
         "On 270101 K1AB/U @ N0CALL.#NEB.MA.USA.NA zip ? ? ?\r\n"
         "On 270102 K1AC/U @ N0CALL.#NEB.MA.USA.NA zip ? ? ?\r\n");
  testing::WpResult r = run_at(kNewYearsEve, fs, {"import-updates", "IN.TXT"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs.has("WP\\0B.WP"));
  EXPECT_FALSE(fs.has("WP\\0C.WP"));
  EXPECT_NE(r.out.find("(dated after tomorrow) On 270102 K1AC/U"), std::string::npos) << r.out;
}

// The message carries no date, so the entry gets the local day, 261231; the UTC day would give
// 270101.
TEST(TheClock, DatesServesOldUpdateFormToday) {
  MemoryFileSystem fs = station();
  fs.put("IN.TXT", "SP WP < K5ABC\r\nhello\r\nW5UA Fort Worth W6HUB\r\n/EX\r\n");
  testing::WpResult r = run_at(kNewYearsEve, fs, {"serve", "--quiet", "IN.TXT"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(fs.content("WP\\0A.WP").find("C~W5UA Q~W6HUB.#NCA.CA.USA.NA O~261231 "), std::string::npos)
      << fs.content("WP\\0A.WP");
}

// The Z in the stamp marks UTC, so this is 04:30 on 270101 and not 23:30 of the local day.
TEST(TheClock, StampsTheRouteLineOfAnExportMessageInUtc) {
  MemoryFileSystem fs = station();
  testing::WpResult r = run_at(kNewYearsEve, fs, {"export", "--message", "WP@W1ABC"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\r\nR:270101/0430Z @:N0CALL.#NEB.MA.USA.NA"), std::string::npos) << r.out;
}

TEST(TheClock, CountsPurgesDaysAndNamesItsBackupByTheLocalTime) {
  MemoryFileSystem fs = station();
  fs.add_directory("BACKUP");
  // One day back from 261231 gives the limit 261230, and only earlier dates go: 261229 is removed
  // and 261230 stays. Counted from the UTC day, the limit would be 261231 and both lines would go.
  fs.put("WP\\0E.WP", "C~W1AE Q~W1XYZ O~261229 \r\nC~W2AE Q~W1XYZ O~261230 \r\n");
  testing::WpResult r = run_at(kNewYearsEve, fs, {"purge", "--older-than", "1", "--backup", "BACKUP"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(fs.content("WP\\0E.WP"), "C~W2AE Q~W1XYZ O~261230 \r\n");
  // The N0CALL line of station() is dated 261201, before the limit, yet the total of one entry
  // shows that it is kept.
  EXPECT_EQ(r.lines().back(), "plovan-wp: purge before 261230: 1 entry removed from 1 WP file");
  EXPECT_EQ(r.lines().front(), "backup in BACKUP/261231-233000") << r.out;
}

TEST(TheClock, StampsEachLineOfTheLog) {
  MemoryFileSystem fs = station();
  std::string log = ::testing::TempDir() + "plovan-clock-test.log";
  // The log is a real file on the disk, not one in fs. A leftover from an earlier run could
  // otherwise supply the first line read below.
  std::filesystem::remove(log);
  testing::WpResult r = run_at(kNewYearsEve, fs, {"run", "--quiet", "--log", log, "H"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::ifstream in(log);
  std::string first;
  std::getline(in, first);
  EXPECT_TRUE(first.starts_with("2026-12-31T23:30:00-05:00 ")) << first;
  std::filesystem::remove(log);
}

// The sign is taken off before the offset is split: -12600 seconds gives a minus, then 3 hours and
// 30 minutes.
TEST(IsoTime, WritesTheZoneAsHoursAndMinutesAheadOfUtc) {
  struct Case {
    long offset;
    const char* text;
  } cases[] = {
      {0, "2027-01-03T08:05:09+00:00"},
      {3600, "2027-01-03T08:05:09+01:00"},
      {-5L * 3600, "2027-01-03T08:05:09-05:00"},
      {5 * 3600 + 1800, "2027-01-03T08:05:09+05:30"},
      {-(3 * 3600 + 1800), "2027-01-03T08:05:09-03:30"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(iso_time_now(FixedClock({2027, 1, 3, 8, 5, 9, c.offset}, {})), c.text) << c.offset;
}

// The widths are minimums: the year 999 is padded to 0999, while 12027 keeps its five digits.
TEST(IsoTime, WritesEachPartAtLeastAtItsWidth) {
  const std::pair<CalendarTime, const char*> cases[] = {
      {{999, 12, 31, 23, 59, 59, 0}, "0999-12-31T23:59:59+00:00"},
      {{2027, 10, 1, 0, 0, 0, 14L * 3600}, "2027-10-01T00:00:00+14:00"},
      {{12027, 1, 3, 8, 5, 9, 0}, "12027-01-03T08:05:09+00:00"},
  };
  for (const auto& [time, text] : cases) EXPECT_EQ(iso_time_now(FixedClock(time, {})), text) << text;
}

// A clock that moves on by the moments it is given, one a reading.
class SteppingClock final : public Clock {
 public:
  explicit SteppingClock(std::vector<CalendarTime> moments) : moments_(std::move(moments)) {}
  // Each reading moves on by one, and once the list is used up the last moment repeats. The list
  // needs at least one moment.
  CalendarTime local_now() const override { return moments_[std::min(next_++, moments_.size() - 1)]; }
  // A UTC reading uses up a moment of the same list.
  CalendarTime utc_now() const override { return local_now(); }

 private:
  std::vector<CalendarTime> moments_;
  // Mutable because the readings are const in Clock but have to count.
  mutable std::size_t next_ = 0;
};

TEST(TranscriptLog, StampsEachLineWithTheMomentItIsWritten) {
  // Two lines in one second, one a second later, one in another zone, one
  // back in the first moment.
  SteppingClock clock({{2027, 1, 3, 8, 5, 9, 0},
                       {2027, 1, 3, 8, 5, 9, 0},
                       {2027, 1, 3, 8, 5, 10, 0},
                       {2027, 1, 3, 8, 5, 10, 3600},
                       {2027, 1, 3, 8, 5, 9, 0}});
  Transcript transcript(clock);
  std::ostringstream out;
  std::ostringstream log;
  transcript.start(&out, &log, false);
  // Five lines meet five moments, so each line may read the clock only once. With two readings a
  // line, "two" would already show second 10.
  for (const char* line : {"one", "two", "three", "four", "five"}) transcript.line(line);
  EXPECT_EQ(log.str(),
            "2027-01-03T08:05:09+00:00 one\n"
            "2027-01-03T08:05:09+00:00 two\n"
            "2027-01-03T08:05:10+00:00 three\n"
            "2027-01-03T08:05:10+01:00 four\n"
            "2027-01-03T08:05:09+00:00 five\n");
  // The stamps go to the log alone; the output gets the bare lines.
  EXPECT_EQ(out.str(), "one\ntwo\nthree\nfour\nfive\n");
}

}  // namespace
}  // namespace plovan::wp
