#pragma once
// All program state: the settings of PARMS.ZQ, the run state, the one
// WpEntry, HIER_CACHE, the importer state and the armed error response,
// with the console, the file system and the clock it works on. Every operation takes
// it by reference; there is no other state.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/held_files.h"
#include "shell/hier_cache.h"
#include "shell/wp_entry.h"

namespace plovan {

/// The error response armed at a moment; exactly one is.
enum class Response { ERROR_SCREEN, SKIP_ENTRY, NEXT_MERGE_FILE, IGNORE_ERRORS };

/// Thrown when the operator answers Q at a pause prompt: the run is
/// abandoned and the main menu is shown. Only the menu loop catches it.
struct BackToMenu {};

/// What the lookup file answered while it is unchanged: seen inside only by
/// the lookup (entry/lookup_memo.h).
struct HierMemo;
struct HierMemoDelete {
  void operator()(HierMemo* memo) const;
};
using HierMemoPtr = std::unique_ptr<HierMemo, HierMemoDelete>;
/// An empty memo.
HierMemoPtr new_hier_memo();

/// The fast path (the lookup file's remembered answers) or, for the tests
/// that hold it to it, the plain search of the lookup file.
enum class Paths { kFast, kPlain };

struct Program {
  Program(Console& console_face, FileSystem& file_system, const Clock& clock_face, Paths paths = Paths::kFast)
      : console(console_face),
        fs(file_system),
        clock(clock_face),
        hier_memo(paths == Paths::kFast ? new_hier_memo() : nullptr),
        wp_files(file_system) {}

  Console& console;
  FileSystem& fs;
  const Clock& clock;  // today and the time of day, for every job
  Screen& screen() { return console.screen(); }

  // Settings (PARMS.ZQ), read-only after start-up.
  static constexpr const char* kBanner = "Plovan V2.12I :   Wpage utility";
  std::string ZQWPAG_DIR;          // the WP directory, a plain prefix of WP file names
  int WP_FILE_SIZE = 0;            // 16-bit count of bytes
  std::string WP_FILE_TYPE = "S";  // "S" SMALL, anything else MASTER/LARGE
  std::string H_LOOKUP_FILE;
  std::string ZQ_SIGN;  // this board's callsign
  std::string USER_FILE;
  std::string CURRENT_FILE_NAME = "PARMS.ZQ";
  /// The SMALL capacity format is in force (WP_FILE_TYPE holds one
  /// upper-cased character once read).
  bool small_format() const { return WP_FILE_TYPE == "S"; }

  Response armed = Response::ERROR_SCREEN;
  void arm(Response r) { armed = r; }

  // Run state.
  int RUN_MODE = 0;  // 0 plain import, 1 user file, 2 merge, 3 capacity exceeded
  bool FROM_MERGE = false;
  bool FROM_REJECT = false;
  std::int64_t RUN_COUNT = 0;  // entries that reached the filing step; never wraps

  /// What the jobs did since start: records and lines taken from their
  /// sources as entries, entries added and lines replaced. Only reported by
  /// runs without a terminal.
  struct Tally {
    std::int64_t taken = 0;
    std::int64_t added = 0;
    std::int64_t replaced = 0;
    std::int64_t unchanged = 0;  // entries already on file, as new or newer
    std::int64_t failed = 0;     // entries dropped because their WP file failed
  };
  Tally tally;

  /// An entry the filing step dropped because its WP file failed (its open
  /// or read): the C~ field and the failure.
  struct FailedEntry {
    std::string callsign;
    Failure failure;
  };
  /// The failed entries of the job in progress or the last one, in order.
  std::vector<FailedEntry> failed_entries;

  WpEntry entry;
  HierCache HIER_CACHE;
  HierMemoPtr hier_memo;  // none on the plain paths; a night hands one from step to step
  HeldFiles wp_files;     // the WP files the job in progress holds
  int ENTRY_REJECTED = 0;

  // Importer state.
  bool TEXT_FORMAT = false;
  bool MSYS_FORMAT = false;
  std::int64_t USER_RECORD_NO = 0;
  std::int64_t TEXT_POSITION = 0;
  std::string SOURCE_LINE;
  std::string INPUT_PATH;
  bool MERGE_DONE = false;
  /// Nobody reads the lines the job writes (a run of plovan-wp with --quiet
  /// and no log): a passed-over update line's report is not even formed,
  /// nor an entry's "Checking" and filing lines (nor a merged entry's WP
  /// file on the status row) written to the screen.
  bool reports_unread = false;

  /// The WP file of the entry being filed, for the capacity message.
  std::string wp_file;

  /// What the end of the last job could not write (each WP file that stays
  /// as it was) or make durable (each directory whose sync failed).
  HeldFiles::EndReport job_end;

  /// The job in progress (run_wp_job): how it waits for the WP directory's
  /// lock, and the lock, held from the job's first file work to its end.
  struct WpJob {
    bool running = false;
    bool wait = true;                    // off: another's lock ends the job at once
    std::optional<double> wait_seconds;  // the longest wait; none: as long as it takes
    std::function<void()> waiting;       // told once when another holds the lock
    std::function<void()> waited;        // told once when that wait is over
    std::function<void()> meanwhile;     // called between two tries of a wait
    std::unique_ptr<DirectoryLock> lock;
  };
  WpJob wp_job;
};

}  // namespace plovan
