#pragma once
// What a reading of the whole WP directory finds (plovan-wp check): every
// problem with its file and line, and the WP files as read, for the
// repairs.

#include <deque>
#include <string>
#include <vector>

#include "wpdb/wp_database.h"

namespace plovan::wp {

/// The kinds of problem; the repairs know some of them.
enum class ProblemKind {
  kNotAnEntry,     // the line does not begin with C~ (or follows a Ctrl-Z)
  kRejected,       // the merge would reject the line (validate_entry's verdict)
  kBadTags,        // a tag that is none of C~ Q~ O~ E~ N~ Z~ L~, or out of order
  kLineEnd,        // a lone LF or a lone CR ends the line
  kNoLastLineEnd,  // the last line has no line end
  kMisplaced,      // the callsign belongs in another WP file
  kNoWpFile,       // the naming rule gives the callsign no WP file
  kDuplicate,      // the callsign is on an earlier line too
  kOverCapacity,   // the file is longer than WP_FILE_SIZE
  kBadDate,        // the O~ date is not six digits
  kNoHierAddress,  // the Q~ value has no hierarchical address
  kControlByte,    // a control byte in the line
  kTemporary,      // a temporary file left by an interrupted write
  kBadName,        // a file ending in .WP that the naming rule cannot give
  kLink,           // the WP file is a symbolic link
  kUnreadable,     // a WP file that cannot be read
  kNotAFile,       // a WP file's name on a directory, FIFO or device
};

/// One problem, reported as FILE:LINE: what.
struct Problem {
  std::string file;  // as plovan names it (the WP directory's text and the name)
  int line = 1;
  ProblemKind kind;
  std::string what;
};

/// One WP file as read, with its lines (for the repairs).
struct ScannedFile {
  std::string name;
  std::string content;
  std::vector<EntryLine> lines;  // views of |content| where it stands in Scan::files
  /// The C~ field of line |i| (from 0) in its stored form; empty for a line
  /// that does not begin with C~.
  std::string call(std::size_t i) const;
};

/// All that one reading of the WP directory found.
struct Scan {
  std::vector<Problem> problems;
  // The files the naming rule can give, in name order; a deque, since each
  // file's lines are views of its content, which must never move.
  std::deque<ScannedFile> files;
  std::vector<std::string> temporaries;
  std::vector<std::string> unreadable;  // WP files that could not be read: never written
  /// True when |name| is one of |unreadable|, regardless of case.
  bool unreadable_named(const std::string& name) const;
  /// The file of |files| whose name equals |name| regardless of case, or null.
  const ScannedFile* file_named(const std::string& name) const;
};

/// Reads every file of the WP directory and finds its problems. Only reads.
/// Temporaries are reported as left by an interrupted write unless
/// |run_in_progress| (another run holds the WP directory and is writing
/// them), when they are passed over. Unless |for_repairs| each file of
/// Scan::files keeps only its name, not its content and lines.
Scan scan_wp_directory(Program& p, bool run_in_progress = false, bool for_repairs = true);

}  // namespace plovan::wp
