#include "entry/hier_lookup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "entry/lookup_pieces.h"
#include "platform/file_watch.h"
#include "platform/posix_file_system.h"
#include "testing/test_program.h"

namespace plovan {
namespace {

using Op = MemoryFileSystem::Op;

constexpr const char* kLookupFile = "C:\\ZQ\\HLOOKUP.ZQ";
// Spelled out again here, so a changed blank in the program's messages fails the tests.
const std::string kOnFile = "                     Hier.Address  on file  for ";
const std::string kLookingUp = "                     Looking up Hier.Address for ";
const std::string kRejected = "Rejected   no hier.address on file";

struct Lookup : ::testing::Test {
  // Test leaves TestBody pure virtual; this empty body lets LookupKeys create a Lookup as a plain
  // object.
  void TestBody() override {}
  explicit Lookup(Paths paths = Paths::kFast) : t(paths) {
    t.p.H_LOOKUP_FILE = kLookupFile;
    // The second line is in lower case to test case folding, and the last has a callsign but no
    // route.
    t.fs.put(kLookupFile,
             "W1XYZ   .#ABC.DE.USA.NA  BBS OF THE WEST\r\n"
             "k2lo    .#nj.usa.na\r\n"
             "W9NOR\r\n");
  }
  // Looks up |q| and gives the Q~ field after it.
  std::string look_up(const std::string& q) {
    t.p.entry.Q = q;
    // Cleared so that rows 1 and 2 belong to this lookup alone.
    t.screen().clear();
    lookup_hier_address(t.p);
    return t.p.entry.Q;
  }
  testing::TestProgram t;
};

TEST_F(Lookup, FindsAnAddressInTheFileAndThenInTheCache) {
  EXPECT_EQ(look_up("Q~W1XYZ "), "Q~W1XYZ.#ABC.DE.USA.NA ");
  EXPECT_EQ(t.row(1), kLookingUp + "W1XYZ");
  EXPECT_EQ(t.row(2), "");
  // Taken after the first lookup, so an equal count later proves that the cache answered without
  // opening the file.
  int opens = t.fs.count(Op::kOpen);

  EXPECT_EQ(look_up("Q~W1XYZ "), "Q~W1XYZ.#ABC.DE.USA.NA ");
  EXPECT_EQ(t.row(1), kOnFile + "W1XYZ");
  EXPECT_EQ(t.fs.count(Op::kOpen), opens);
  // A cache hit must not store the address a second time.
  EXPECT_EQ(t.p.HIER_CACHE.used, 1);
}

TEST_F(Lookup, TakesTheRouteOfALineEndedByALineFeedAlone) {
  t.fs.put(kLookupFile, "W1XYZ   .#ABC.DE.USA.NA\nK2LO    .#NJ.USA.NA\n");
  EXPECT_EQ(look_up("Q~W1XYZ "), "Q~W1XYZ.#ABC.DE.USA.NA ");
}

TEST(LookupKeys, AreAnsweredAsTheFileAndTheCacheHoldThem) {
  struct Case {
    const char* earlier;  // looked up first, or nullptr
    const char* q;
    const char* after;
    const std::string& line;
  } cases[] = {
      {nullptr, "Q~w1xyz ", "Q~W1XYZ.#ABC.DE.USA.NA ", kLookingUp},  // lower case finds upper
      {nullptr, "Q~  K2LO ", "Q~K2LO.#NJ.USA.NA ", kLookingUp},      // the file is searched in upper case
      {nullptr, "Q~W1XY ", "Q~W1XY.#ABC.DE.USA.NA ", kLookingUp},    // the start of a longer callsign
      {"Q~W1XYZ ", "Q~W1X ", "Q~W1XYZ.#ABC.DE.USA.NA ", kOnFile},    // the start of a cached address
      {"Q~W1XY ", "Q~W1XY ", "Q~W1XY.#ABC.DE.USA.NA ", kOnFile},
      {"Q~W1XYZ ", "Q~W1XYZ.#ABC ", "Q~W1XYZ.#ABC.DE.USA.NA ", kOnFile},  // a key over eight bytes
      {"Q~W1XYZ ", "Q~W1XYZ.#ABQ ", "Q~W1XYZ.#ABQ ", kLookingUp},         // the same eight, then not
  };
  for (const Case& c : cases) {
    Lookup l;
    if (c.earlier != nullptr) l.look_up(c.earlier);
    EXPECT_EQ(l.look_up(c.q), c.after) << c.q;
    EXPECT_EQ(l.t.row(1).substr(0, c.line.size()), c.line) << c.q;
  }
}

// A full HIER_CACHE answers each key from the first slot, in order, whose
// start (as many bytes as the key, blanks before them removed) is the key:
// every start of every slot, and each with its last byte changed, against
// that rule itself, over slots that share their first bytes.
TEST(LookupKeysInAFullCache, AreAnsweredByTheFirstSlotThatBeginsWithThem) {
  Lookup l;
  HierCache& cache = l.t.p.HIER_CACHE;
  for (const char* address : {"W1XYZ.#A.NA", "W1XY.#B.NA", "W1X.#C", "W1XYZ", "AB", "N0NE", "ABCD.#E"})
    cache.store(address);
  for (int i = 0; !cache.full(); ++i) cache.store("K" + std::to_string(i) + "AA.#R" + std::to_string(i));
  auto first_holding = [&](const std::string& key) -> const std::string* {
    for (const std::string& slot : cache.slots) {
      std::string_view start = std::string_view(slot).substr(0, key.size());
      while (!start.empty() && start.front() == ' ') start.remove_prefix(1);
      if (start == key) return &slot;
    }
    return nullptr;
  };
  std::vector<std::string> keys = {"ZZZZZ", "W1XYZ.#A.NAX"};
  for (const std::string& slot : cache.slots) {
    for (std::size_t n = 1; n <= slot.size(); ++n) {
      keys.push_back(slot.substr(0, n));
      keys.push_back(slot.substr(0, n - 1) + (slot[n - 1] == 'Q' ? 'R' : 'Q'));
    }
  }
  for (const std::string& key : keys) {
    if (key.find('.') != std::string::npos && first_holding(key) == nullptr) continue;  // kept as it is
    const std::string* slot = first_holding(key);
    std::string q = l.look_up("Q~" + key + " ");
    if (slot != nullptr) {
      EXPECT_EQ(q, "Q~" + *slot + " ") << key;
      EXPECT_EQ(l.t.row(1), kOnFile + key) << key;
    } else {
      EXPECT_EQ(l.t.row(1), kLookingUp + key) << key;
    }
  }
}

TEST_F(Lookup, RejectsABoardWithoutAnAddressUnlessItHoldsOne) {
  EXPECT_EQ(look_up("Q~N0NE "), "");
  EXPECT_EQ(t.row(1), kLookingUp + "N0NE");
  EXPECT_EQ(t.row(2), kRejected);

  // This key is not on file either, but its own dot saves it from rejection. The field is kept as
  // typed and nothing is cached.
  EXPECT_EQ(look_up("Q~N0NE.#X.Y "), "Q~N0NE.#X.Y ");
  EXPECT_EQ(t.row(1), kLookingUp + "N0NE.#X.Y");
  EXPECT_EQ(t.row(2), "");
  EXPECT_EQ(t.p.HIER_CACHE.used, 0);
}

TEST_F(Lookup, RejectsAnEmptyHomeBoardRatherThanTakeAnotherBoardsAddress) {
  // Fills a cache slot first: an empty key is a prefix of any slot, so without the guard it would
  // take this address.
  look_up("Q~W1XYZ ");
  for (const char* q : {"", "Q~ ", "Q~   "}) {
    EXPECT_EQ(look_up(q), "") << q;
    // The row comes back without the message's closing blank, so one is added before comparing.
    EXPECT_EQ(t.row(1) + " ", kLookingUp);
    EXPECT_EQ(t.row(2), kRejected);
  }
}

TEST_F(Lookup, RejectsAKeyWithNoRouteButAnswersItFromTheCacheLater) {
  EXPECT_EQ(look_up("Q~W9NOR "), "");
  EXPECT_EQ(t.row(2), kRejected);
  // The search finds the line with an empty route, and the bare callsign is stored before the
  // missing dot causes the rejection.
  EXPECT_EQ(t.p.HIER_CACHE.slots[0], "W9NOR");

  // The cache hit returns before the test for a dot, so the same board now passes without an
  // address.
  EXPECT_EQ(look_up("Q~W9NOR "), "Q~W9NOR ");
  EXPECT_EQ(t.row(1), kOnFile + "W9NOR");
  EXPECT_EQ(t.row(2), "");
}

TEST_F(Lookup, NeverCachesTheFiftyFirstBoard) {
  // Fills every slot with boards that W1XYZ cannot match.
  for (int i = 0; i < HierCache::kSlots; ++i) t.p.HIER_CACHE.store("K" + std::to_string(i) + "BB.#X");
  // The second pass must still say "Looking up": a full cache takes no new address, and an answer
  // from the memo writes that message too.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(look_up("Q~W1XYZ "), "Q~W1XYZ.#ABC.DE.USA.NA ");
    EXPECT_EQ(t.row(1), kLookingUp + "W1XYZ");
  }
  EXPECT_EQ(t.p.HIER_CACHE.used, HierCache::kSlots);
  EXPECT_EQ(t.p.HIER_CACHE.slots[49], "K49BB.#X");
}

TEST_F(Lookup, ReadsAReadOnlyLookupFile) {
  // The file is present, so it must be opened for reading alone and not in the mode that creates.
  t.fs.make_read_only(kLookupFile);
  EXPECT_EQ(look_up("Q~K2LO "), "Q~K2LO.#NJ.USA.NA ");
}

// The failure leaves the lookup before the rejection is written, so row 2 stays empty. Line ends
// and a Ctrl-Z alone count as an empty file, and the missing file is created and then fails in the
// same way.
TEST_F(Lookup, FailsOnAnEmptyOrMissingLookupFileWithoutARejection) {
  struct Case {
    const char* name;
    bool present;
    const char* content;
  } cases[] = {
      {"EMPTY.ZQ", true, ""},
      {"CONTROL.ZQ", true, "\r\n\r\n\x1a"},
      {"MISSING.ZQ", false, ""},
  };
  for (const Case& c : cases) {
    testing::TestProgram u;
    u.p.H_LOOKUP_FILE = c.name;
    if (c.present) u.fs.put(c.name, c.content);
    u.p.entry.Q = "Q~W1XYZ ";
    EXPECT_THROW(lookup_hier_address(u.p), Failure) << c.name;
    EXPECT_TRUE(u.fs.has(c.name)) << "a missing lookup file is created empty";
    EXPECT_EQ(u.row(1), kLookingUp + "W1XYZ");
    EXPECT_EQ(u.row(2), "");
  }
}

// A lookup file changed between two lookups that miss HIER_CACHE is seen
// by the second, changed again by the next: in memory, on disk (where the
// file is watched) and on disk through a link (which is not).
TEST(LookupOfAChangedFile, IsSeenByTheNextMissInMemoryAndOnDisk) {
  enum class Face { kMemory, kDisk, kDiskThroughALink };
  const char* versions[] = {
      "W1XYZ   .#ABC.DE.USA.NA\r\n",
      "W1XYZ   .#ABC.DE.USA.NA\r\nN0NE    .#NOW.ON.FILE\r\n",
      "N1NE    .#SECOND\r\n",
  };
  for (Face face : {Face::kMemory, Face::kDisk, Face::kDiskThroughALink}) {
    for (bool by_rename : {false, true}) {
      const std::string what = std::string(face == Face::kMemory ? "memory" : "disk") +
                               (face == Face::kDiskThroughALink ? " through a link" : "") +
                               (by_rename ? ", replaced by rename" : ", rewritten in place");
      char pattern[] = "/tmp/plovan-lookup-XXXXXX";
      const std::filesystem::path root = ::mkdtemp(pattern);
      const std::filesystem::path old_cwd = std::filesystem::current_path();
      std::filesystem::current_path(root);
      // The file the changes are made to: the lookup file, or the one its link leads to.
      const std::string target = face == Face::kDiskThroughALink ? "BOARD.ZQ" : "HLOOKUP.ZQ";
      testing::TestProgram in_memory;
      PosixFileSystem real;
      ScriptedConsole console;
      Program on_disk(console, real, testing::test_clock());
      Program& p = face == Face::kMemory ? in_memory.p : on_disk;
      p.H_LOOKUP_FILE = "HLOOKUP.ZQ";
      auto write = [&](const char* text) {
        if (face == Face::kMemory) {
          in_memory.fs.put(by_rename ? "NEW.ZQ" : target, text);
          if (by_rename) in_memory.fs.rename_replacing("NEW.ZQ", target);
        } else {
          std::ofstream(by_rename ? "NEW.ZQ" : target, std::ios::binary | std::ios::trunc) << text;
          if (by_rename) std::filesystem::rename("NEW.ZQ", target);
        }
      };
      auto look_up = [&](const char* q) {
        p.entry.Q = q;
        lookup_hier_address(p);
        return p.entry.Q;
      };
      write(versions[0]);
      if (face == Face::kDiskThroughALink) std::filesystem::create_symlink(target, "HLOOKUP.ZQ");
      EXPECT_EQ(look_up("Q~N0NE "), "") << what;
      EXPECT_EQ(look_up("Q~N1NE "), "") << what;
      if (face == Face::kDisk && watchable_file_system("HLOOKUP.ZQ")) {
        EXPECT_TRUE(real.stamp_watched()) << what;
      }
      if (face == Face::kDiskThroughALink) {
        EXPECT_FALSE(real.stamp_watched()) << what;
      }
      write(versions[1]);
      EXPECT_EQ(look_up("Q~N0NE "), "Q~N0NE.#NOW.ON.FILE ") << what;
      EXPECT_EQ(look_up("Q~N1NE "), "") << what;
      write(versions[2]);
      EXPECT_EQ(look_up("Q~N1NE "), "Q~N1NE.#SECOND ") << what;
      std::filesystem::current_path(old_cwd);
      std::filesystem::remove_all(root);
    }
  }
}

// A lookup file of exactly 25,000 bytes: 520 lines of 48 bytes and a last
// line of 40 bytes without a line end. Pieces start at 0, 9984 and 19968.
std::string large_lookup_file(const std::string& last_line) {
  std::string text;
  char line[64];
  for (int i = 0; i < 520; ++i) {
    // 8 bytes of callsign and blanks, 11 of route, 27 of padding and CR LF make 48. The piece
    // starts rely on this: 208 lines are 9984 bytes, the last line end before byte 10,000.
    std::snprintf(line, sizeof line, "K%05d  .#R%05d.NA%-27s\r\n", i, i, "");
    text += line;
  }
  text += last_line;
  // Pads the last line with blanks from byte 24,960 on; a last line over 40 bytes would be cut.
  text.resize(25000, ' ');
  return text;
}

// The reads counted are those of the plain search.
struct PlainLookup : Lookup {
  // The plain paths keep no memo, so a row's read count does not depend on the rows before it.
  PlainLookup() : Lookup(Paths::kPlain) {}
};

// K00208 starts at byte 9984, so the first piece stops before it and a second read is needed.
// W1XYZ is in the third piece, and a board not on file costs all three reads.
TEST_F(PlainLookup, SearchesALargeFileInPiecesCutAtALineFeed) {
  t.fs.put(kLookupFile, large_lookup_file("W1XYZ   .#ABC.DE.USA.NA HOME"));
  ASSERT_EQ(t.fs.content(kLookupFile).size(), 25000u);
  struct Case {
    const char* q;
    const char* after;
    int reads;
  } cases[] = {
      {"Q~K00003 ", "Q~K00003.#R00003.NA ", 1},
      {"Q~K00208 ", "Q~K00208.#R00208.NA ", 2},  // its line crosses byte 10,000
      {"Q~W1XYZ ", "Q~W1XYZ.#ABC.DE.USA.NA ", 3},
      {"Q~N0NE ", "", 3},
  };
  for (const Case& c : cases) {
    int reads = t.fs.count(Op::kRead);
    EXPECT_EQ(look_up(c.q), c.after) << c.q;
    EXPECT_EQ(t.fs.count(Op::kRead) - reads, c.reads) << c.q;
  }
}

TEST_F(Lookup, RemembersTheFilesAnswersAndReadsEachPieceOfASmallFileOnce) {
  t.fs.put(kLookupFile, large_lookup_file("W1XYZ   .#ABC.DE.USA.NA HOME"));
  struct Case {
    const char* q;
    const char* after;
    int reads;
    int opens;  // a key the kept pieces answer opens no file
  } cases[] = {
      {"Q~K00003 ", "Q~K00003.#R00003.NA ", 1, 1},
      {"Q~N0NE ", "", 2, 1},                        // the other pieces met
      {"Q~K00208 ", "Q~K00208.#R00208.NA ", 0, 0},  // from the pieces kept
      {"Q~N0NE ", "", 0, 0},                        // answered as before
      {"Q~W1XYZ ", "Q~W1XYZ.#ABC.DE.USA.NA ", 0, 0},
  };
  for (const Case& c : cases) {
    int reads = t.fs.count(Op::kRead);
    int opens = t.fs.count(Op::kOpen);
    EXPECT_EQ(look_up(c.q), c.after) << c.q;
    EXPECT_EQ(t.fs.count(Op::kRead) - reads, c.reads) << c.q;
    EXPECT_EQ(t.fs.count(Op::kOpen) - opens, c.opens) << c.q;
    EXPECT_EQ(t.row(1), kLookingUp + std::string(c.q).substr(2, std::strlen(c.q) - 3)) << c.q;
  }
  // A changed lookup file is searched again.
  t.fs.put(kLookupFile, "N0NE    .#NOW.ON.FILE\r\n");
  EXPECT_EQ(look_up("Q~N0NE "), "Q~N0NE.#NOW.ON.FILE ");
}

TEST_F(Lookup, ReadsAgainOnlyPiecesThatCanHoldTheKeyBeyondThoseItKeeps) {
  std::string text;
  while (text.size() < (std::size_t{5} << 20)) text += "FILLER  .#FILL.NA\r\n";
  t.fs.put(kLookupFile, text + "W1XYZ   .#ABC.DE.USA.NA\r\n");
  EXPECT_EQ(look_up("Q~N0NE "), "");
  int met = t.fs.count(Op::kRead);
  EXPECT_GT(met, 500);  // every piece of 10,000 bytes
  EXPECT_EQ(look_up("Q~W1XYZ "), "Q~W1XYZ.#ABC.DE.USA.NA ");
  int again = t.fs.count(Op::kRead) - met;
  EXPECT_GE(again, 1);
  EXPECT_LE(again, 10);  // the pieces of one group at most
}

// Lines of 5,002 bytes make pieces of one line, twice as many as the file's
// length suggests: the last of them share the index's last group.
TEST_F(Lookup, FindsAKeyInTheLastOfManyShortPiecesOnceEveryPieceIsMet) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += std::string(5000, 'F') + "\r\n";
  t.fs.put(kLookupFile, text + "W1XYZ   .#ABC.DE.USA.NA\r\n");
  EXPECT_EQ(look_up("Q~N0NE "), "");  // every piece met
  EXPECT_EQ(look_up("Q~W1XYZ "), "Q~W1XYZ.#ABC.DE.USA.NA ");
}

// A piece with no line feed offers no place to cut, yet the search must move on. The first file
// proves that a line after such a run is still found, the second that a file with no line feed at
// all ends in a rejection and not an endless loop.
TEST_F(Lookup, EndsOnARunOfTenThousandBytesWithoutALineFeed) {
  std::string text(25000, 'X');
  text += "\r\nW1XYZ   .#ABC.DE.USA.NA\r\n";
  t.fs.put(kLookupFile, text);
  EXPECT_EQ(look_up("Q~W1XYZ "), "Q~W1XYZ.#ABC.DE.USA.NA ");

  t.fs.put(kLookupFile, std::string(25000, 'Y'));
  EXPECT_EQ(look_up("Q~N0NE "), "");
  EXPECT_EQ(t.row(2), kRejected);
}

}  // namespace
}  // namespace plovan
