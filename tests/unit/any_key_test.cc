// Any key is a key: the keys a terminal reports without a character (a
// cursor, function, editing or keypad key) pause, continue and end waits
// like a letter or Esc, are unknown keys where a choice is read, and type
// nothing at a line prompt. The real program on a scripted console.

#include <gtest/gtest.h>

#include <string>

#include "plovan/run.h"
#include "testing/station.h"

namespace plovan {
namespace {

using testing::TestProgram;

constexpr Keystroke kEsc{'\x1b'};

const struct KeyCase {
  const char* what;
  Keystroke key;
  const char* typed;  // what it adds to a typed line
} kKeys[] = {
    {"a letter", Keystroke{'x'}, "x"},
    {"Esc", kEsc, "\x1b"},
    {"a key without a character (Up, F1, PgDn, a keypad key)", Keystroke{}, ""},
};

const std::string kMenuPrompt = "Make from <R>eject <U>ser.ZQ <H>lookup.ZQ <O>ther <W>page <Q>uit?";
const std::string kPausePrompt = "Hit any key to continue or <Q>uit";

// A station with PARMS.ZQ whose lookup file (H) files two entries.
struct Station {
  Station() {
    testing::set_up_station(t);
    t.fs.put("PARMS.ZQ", testing::kParms);
  }
  // Runs the program until it waits for input the script lacks.
  void run() {
    try {
      run_program(t.p);
      ADD_FAILURE() << "the program ended";
    } catch (const ScriptEnded&) {
    }
  }
  bool status_shows(const std::string& text) const { return t.row(25).find(text) != std::string::npos; }
  TestProgram t;
};

TEST(AnyKey, PausesAnImportAtTheKeyboardPoll) {
  for (const KeyCase& k : kKeys) {
    SCOPED_TRACE(k.what);
    Station s;
    s.t.console.keys("h");
    s.t.console.key_at_poll(1, k.key);
    s.run();
    EXPECT_TRUE(s.status_shows(kPausePrompt)) << s.t.row(25);
  }
}

TEST(AnyKey, GoesOnWithTheRunAtTheContinueOrQuitPrompt) {
  for (const KeyCase& k : kKeys) {
    SCOPED_TRACE(k.what);
    Station s;
    s.t.console.keys("h");
    s.t.console.key_at_poll(1, 'x');
    s.t.console.key(k.key);
    s.run();
    EXPECT_TRUE(s.status_shows(kMenuPrompt)) << s.t.row(25);
    EXPECT_NE(s.t.fs.content(testing::wp_file('Z')), "") << "the first entry";
    EXPECT_NE(s.t.fs.content(testing::wp_file('C')), "") << "the entry after the pause";
  }
}

TEST(AnyKey, EndsTheErrorScreensWaitAndIsAnUnknownKeyToTheMenu) {
  for (const KeyCase& k : kKeys) {
    SCOPED_TRACE(k.what);
    Station s;
    s.t.fs.remove("PARMS.ZQ");
    s.t.console.key(k.key);
    s.run();
    EXPECT_EQ(s.t.console.waits(), std::vector<double>{4.0});
    EXPECT_FALSE(s.t.console.input_left()) << "the menu took the key";
    EXPECT_TRUE(s.status_shows(kMenuPrompt)) << s.t.row(25);
  }
}

TEST(AnyKey, AnswersTheMergesClosingPrompt) {
  for (const KeyCase& k : kKeys) {
    SCOPED_TRACE(k.what);
    Station s;
    s.t.console.keys("w");
    s.t.console.line("B:\\");
    s.t.console.key(k.key);
    s.run();
    EXPECT_FALSE(s.t.console.input_left());
    EXPECT_TRUE(s.status_shows(kMenuPrompt)) << s.t.row(25);
  }
}

TEST(AnyKey, IsAnUnknownKeyAtTheMenuAndAtTheFormatPrompt) {
  for (const KeyCase& k : kKeys) {
    SCOPED_TRACE(k.what);
    Station menu;
    menu.t.console.key(k.key);
    menu.run();
    EXPECT_FALSE(menu.t.console.input_left());
    EXPECT_TRUE(menu.status_shows(kMenuPrompt)) << menu.t.row(25);

    Station format;
    format.t.console.keys("o");
    format.t.console.line(testing::kLookupFile);
    format.t.console.key(k.key);
    format.run();
    EXPECT_FALSE(format.t.console.input_left());
    EXPECT_TRUE(format.status_shows("What is the complete name & path of the file ? or <Q>uit"))
        << format.t.row(25);
  }
}

TEST(AnyKey, AddsOnlyItsCharacterToATypedLine) {
  for (const KeyCase& k : kKeys) {
    SCOPED_TRACE(k.what);
    for (const char* format : {"", "h"}) {
      Station s;
      s.t.console.keys("o");
      s.t.console.key(k.key);
      s.t.console.keys(testing::kLookupFile + "\r" + format);
      s.run();
      if (*format == '\0') {
        EXPECT_EQ(s.t.row(22), std::string(19, ' ') + k.typed + testing::kLookupFile)
            << "at the format prompt";
      } else {
        EXPECT_EQ(s.t.p.CURRENT_FILE_NAME, k.typed + testing::kLookupFile) << "the name taken";
      }
    }
  }
}

}  // namespace
}  // namespace plovan
