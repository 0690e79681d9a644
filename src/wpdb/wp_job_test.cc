#include "wpdb/wp_job.h"

#include <gtest/gtest.h>

#include "platform/stop_signal.h"
#include "testing/test_program.h"

namespace plovan {
namespace {

void replace(Program& p) { p.wp_writer.replace(p.ZQWPAG_DIR + "1C.WP", "new\r\n"); }

TEST(WpJob, RemovesItsKeptTemporaryHoweverTheJobEnds) {
  struct Case {
    const char* ending;
    void (*job)(Program&);  // replaces a WP file, then ends as told
  } cases[] = {
      {"as it should", [](Program& p) { replace(p); }},
      {"by a failure",
       [](Program& p) {
         replace(p);
         throw Failure{error::kDeviceIo};
       }},
      {"by a stop signal",
       [](Program& p) {
         replace(p);
         throw StopRequested{15};
       }},
      {"by a quit at the pause prompt",
       [](Program& p) {
         replace(p);
         throw BackToMenu{};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ending);
    testing::TestProgram t;
    t.p.ZQWPAG_DIR = "WP\\";
    t.fs.put("WP\\1C.WP", "old\r\n");
    t.fs.put("WP\\KEPT.~TMP", "left by a killed run");
    try {
      run_wp_job(t.p, c.job);
    } catch (const Failure&) {
    } catch (const StopRequested&) {
    } catch (const BackToMenu&) {
    }
    EXPECT_EQ(t.fs.content("WP\\1C.WP"), "new\r\n");
    EXPECT_EQ(t.fs.names(), std::vector<std::string>{"WP\\1C.WP"});
    EXPECT_EQ(t.fs.count(MemoryFileSystem::Op::kExchange), 1);
  }
}

TEST(WpJob, AfterAKilledJobMakesTheWpFilesDurableBeforeItChangesOne) {
  // The WP directory is a plain prefix: "C:\ZQ\WP" puts C:\ZQ\WP1C.WP in C:\ZQ.
  for (const char* dir : {"WP\\", "C:\\ZQ\\WP"}) {
    for (bool killed : {false, true}) {
      SCOPED_TRACE(std::string(dir) + (killed ? " after a killed job" : ""));
      testing::TestProgram t;
      t.p.ZQWPAG_DIR = dir;
      t.fs.put(t.p.ZQWPAG_DIR + "1C.WP", "old\r\n");
      t.fs.put(t.p.ZQWPAG_DIR + "2C.WP", "old\r\n");
      if (killed) t.fs.put(t.p.ZQWPAG_DIR + "KEPT.~TMP", "left by a killed run");
      run_wp_job(t.p, [](Program&) {});
      EXPECT_EQ(t.fs.count(MemoryFileSystem::Op::kSync), killed ? 3 : 0);
    }
  }
}

}  // namespace
}  // namespace plovan
