#pragma once
// Hostile files: the real program on real files in a scratch station, with
// inputs written by other programs, edited by hand or cut short. Whatever
// they hold, every run ends at the menu (through the error screen where a
// failure has a message), and no WP file loses a line or gains half a line.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "testing/scripted_console.h"

namespace plovan::hostile {

inline const std::string kParms =
    "H_LOOKUP_FILE = HLOOKUP.ZQ\r\nUSER_FILE = USER.ZQ\r\n;ZQWPAG_DIR = WP\\\r\n;WP_FILE_TYPE = M\r\n"
    ";WP_FILE_SIZE = 32000\r\n";
inline const std::string kLookup =
    "N0XYZ   .#ABC.DE.USA.NA\r\nW1AW    .#NE.CT.USA.NA\r\nK1ABC   .#X.MA.USA.NA\r\n";
// 1C.WP of the station: W1ABC's line is older than its user record.
inline const std::string kOld1C =
    "C~K1ABC Q~K1ABC.#X.MA.USA.NA O~900101 \r\nC~W1ABC Q~W1AW O~900101 N~OLD \r\n";
inline const std::string kMenu = "Make from <R>eject <U>ser.ZQ <H>lookup.ZQ <O>ther <W>page <Q>uit?";
inline const std::string kCapacity = "Wpage capacity exceeded make larger filesize or edit WP\\1C.WP";

// A user record for |call| with home board |board|, dated 15 March 1992.
std::string user_record(const std::string& call, const std::string& board);

inline const std::string kUsers = user_record("W1ABC", "N0XYZ") + user_record("KA1ZZZ", "W1AW");

// Bytes of every value, NULs, Ctrl-Z and line ends among them, the same on every run.
std::string garbage(std::size_t n, unsigned seed);

// The error screen's line at each of its waits (written on row 24, it has
// scrolled to row 23).
class RecordingConsole : public ScriptedConsole {
 public:
  void wait_for_key_or(double seconds) override {
    std::string row = screen().row_text(23);
    row.erase(row.find_last_not_of(' ') + 1);
    errors.push_back(row);
    ScriptedConsole::wait_for_key_or(seconds);
  }
  std::vector<std::string> errors;
};

// Every line of |before| is in |after|, unchanged or replaced whole by a line
// of its callsign; every other line of |after| is a whole entry line; no
// callsign is on file twice unless it was so before.
void expect_wp_file_sound(const std::string& name, const std::string& before, const std::string& after);

// The WP files of |dir| by name, with their bytes.
std::map<std::string, std::string> wp_files(const std::filesystem::path& dir);

// A station in a scratch directory, the current directory while it lives.
class HostileStation {
 public:
  HostileStation();
  ~HostileStation();
  HostileStation(const HostileStation&) = delete;
  HostileStation& operator=(const HostileStation&) = delete;

  void put(const std::string& name, const std::string& content);
  std::filesystem::path path(const std::string& name) const { return root_ / name; }

  // Runs the program with |keys| (a "|" starts a typed line up to the next
  // "|") and checks that it ended at the menu with sound WP files.
  void run(const std::string& keys);

  RecordingConsole console;

 private:
  void queue(const std::string& keys);
  std::filesystem::path root_;
  std::filesystem::path old_cwd_;
};

// Keys of every job, each back at the menu afterwards.
inline const std::string kEveryJob =
    "UH"
    "O|SRC\\TOVAK.TXT|T"
    "O|SRC\\MSYS.TXT|M"
    "O|USER.ZQ|U"
    "W|SRC\\| "
    "R|SRC\\|";

}  // namespace plovan::hostile
