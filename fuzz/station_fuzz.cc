// Fuzz targets: each puts the fuzzer's bytes into one input file of an
// in-memory station and runs the real program on it with the keys of one
// job, to the menu that follows. Built once per target with
// -DPLOVAN_FUZZ_TARGET=<name>.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/memory_file_system.h"
#include "platform/scripted_console.h"
#include "shell/program.h"
#include "shell/run.h"

namespace {

using namespace plovan;

constexpr const char* kParms =
    "H_LOOKUP_FILE = HLOOKUP.ZQ\r\nUSER_FILE = USER.ZQ\r\n;ZQWPAG_DIR = WP\\\r\n;WP_FILE_TYPE = M\r\n"
    ";WP_FILE_SIZE = 2000\r\n";
constexpr const char* kLookup = "N0XYZ   .#ABC.DE.USA.NA\r\nW1AW    .#NE.CT.USA.NA\r\nK1ABC   .#X.MA.USA.NA\r\n";
constexpr const char* kWpFile = "C~W1ABC Q~N0XYZ.#ABC.DE.USA.NA O~920101 N~JOE \r\n";

// A user record for |call| with home board |board|, dated 15 March 1992.
std::string user_record(const std::string& call, const std::string& board) {
  std::string r(96, '\0');
  r[4] = static_cast<char>(call.size());
  std::memcpy(&r[5], call.data(), call.size());
  r[35] = static_cast<char>(board.size());
  std::memcpy(&r[36], board.data(), board.size());
  const std::uint32_t stamp = 176731200;
  for (int i = 0; i < 4; ++i) r[64 + i] = static_cast<char>((stamp >> (8 * i)) & 0xff);
  return r;
}

struct Station {
  MemoryFileSystem fs;
  ScriptedConsole console;
  Station(const std::string& parms) {
    fs.add_directory("WP");
    fs.add_directory("SRC");
    fs.put("PARMS.ZQ", parms);
    fs.put("HLOOKUP.ZQ", kLookup);
    fs.put("USER.ZQ", user_record("W1ABC", "N0XYZ") + user_record("KA1ZZZ", "W1AW"));
  }
  void run() {
    Program p(console, fs);
    try {
      run_program(p);
    } catch (const ScriptEnded&) {
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string target = PLOVAN_FUZZ_TARGET;
  Station s(target == "parms" ? bytes : std::string(kParms));
  if (target == "parms") {
    s.console.keys("UH");
  } else if (target == "user_records") {
    s.fs.put("USER.ZQ", bytes);
    s.console.keys("U");
  } else if (target == "lookup_lines") {
    s.fs.put("HLOOKUP.ZQ", bytes);
    s.console.keys("H");
  } else if (target == "lookup_search") {
    s.fs.put("HLOOKUP.ZQ", bytes);
    s.console.keys("U");
  } else if (target == "tovak") {
    s.fs.put("SRC\\IN.TXT", bytes);
    s.console.keys("O");
    s.console.line("SRC\\IN.TXT");
    s.console.keys("T");
  } else if (target == "msys") {
    s.fs.put("SRC\\IN.TXT", bytes);
    s.console.keys("O");
    s.console.line("SRC\\IN.TXT");
    s.console.keys("M");
  } else if (target == "wp_lines") {
    s.fs.put("SRC\\3K.WP", bytes);
    s.console.keys("W");
    s.console.line("SRC\\");
    s.console.keys(" ");
  } else if (target == "reject_lines") {
    s.fs.put("SRC\\KORVID.REJ", bytes);
    s.console.keys("R");
    s.console.line("SRC\\");
  } else if (target == "filing") {
    // An arbitrary existing WP file meets a user import and a merge.
    s.fs.put("WP\\1C.WP", bytes);
    s.fs.put("SRC\\1C.WP", kWpFile);
    s.console.keys("U");
    s.console.keys("W");
    s.console.line("SRC\\");
    s.console.keys(" ");
  }
  s.run();
  return 0;
}
