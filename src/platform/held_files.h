#pragma once
// The files a job changes (the WP files), held in memory: each read whole
// the first time the job touches it and changed only in memory; at the
// job's end each changed one is written once by the one durable
// replacement (durable_replace.h), and then its directory is made durable. Nothing is written in place, so a
// kill or a power cut leaves every file as one whole version it had.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/file_system.h"
#include "platform/line_index.h"

namespace plovan {

class HeldFiles {
 public:
  /// One file as the job holds it.
  struct Held {
    std::string name;          // as the job first named it
    std::string text;          // its content as the job leaves it
    bool changed = false;      // to be written at the end; a file the job made always is
    std::int64_t entries = 0;  // entries the job filed into it
    LineIndex lines;           // its lines by their first word
  };

  /// A file the end of a job could not write: it stays as it was.
  struct Unwritten {
    std::string name;
    Failure failure;             // names the file or its temporary, and the call
    std::int64_t entries = 0;    // its entries of this job, not on the disk
    std::string left_temporary;  // its temporary, when it could not be removed
  };

  /// What the end of a job could not make durable.
  struct EndReport {
    std::vector<Unwritten> unwritten;  // in the order of the names
    /// The failed syncs of directories, each naming its directory: their
    /// files are written, but a power cut may yet take the renames back.
    std::vector<Failure> unsynced;
    bool all_durable() const { return unwritten.empty() && unsynced.empty(); }
  };

  explicit HeldFiles(FileSystem& fs) : fs_(fs) {}
  /// The file system the files are read from and written to.
  FileSystem& fs() { return fs_; }

  /// A job begins: from now on its files are held until end_job.
  void start_job() { in_job_ = true; }
  /// True between start_job and end_job.
  bool in_job() const { return in_job_; }

  /// The job's copy of file |name| (names differing only in case are one
  /// file); only in a job (outside one, std::logic_error: its changes
  /// would never be written). On the first touch the file is opened for
  /// reading and writing and read whole; a file that does not exist is
  /// held empty, to be made at the end. A failure of the open or the read
  /// raises it and holds nothing.
  Held& touch(const std::string& name);

  /// The job's copy of |name| (any case) when it holds one; nothing is read.
  const Held* held(const std::string& name) const;
  /// The same, to be read or changed (see WpFile).
  Held* held(const std::string& name);
  /// True when the job holds file |name| (any case) or it is on the disk.
  /// Nothing is read. A file found missing stays missing for the rest of
  /// the job: in a job its files are made only by the job, at its end.
  bool exists(const std::string& name);
  /// The files the job holds, in the order of their upper-cased names.
  std::vector<const Held*> held_files() const;

  /// |held| now holds |text|, written at the job's end.
  void change(Held& held, std::string text);
  /// |held|'s text has been changed where it lies; as change otherwise.
  void edited(Held& held);

  /// The job ends: every changed file is written (each failure leaves that
  /// file as it was, and the others are still written), then each directory
  /// written to is made durable once; all copies are dropped. Returns what
  /// could not be written or made durable.
  EndReport end_job();

 private:
  // The copy of |name| when held, by the name as given (most steps name a
  // file as before), else by its upper-cased name; nothing is read.
  Held* find(const std::string& name);

  FileSystem& fs_;
  bool in_job_ = false;
  std::map<std::string, Held> held_;                // by upper-cased name
  std::unordered_map<std::string, Held*> spelled_;  // by the names as given, of those held
  std::unordered_set<std::string> missing_;         // asked for in this job and not on the disk
};

}  // namespace plovan
