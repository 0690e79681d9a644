#pragma once
// A failing operation raises a Failure that carries the error number of the
// failure kind, the file it failed on and the call that failed; the error
// response armed at that moment decides what follows.

#include <string>

namespace plovan {

/// The file operation that failed.
enum class Call { kNone, kOpen, kRead, kWrite, kSync, kRename, kRemove, kLock };

struct Failure {
  int number;
  std::string file = {};    // as the program named it; empty when no file was involved
  Call call = Call::kNone;  // kNone: a failure of no file operation (a text, a number)
};

// The error numbers the program uses (only 52 and 53 are tested by it; the
// error screen shows the others).
namespace error {
inline constexpr int kBadArgument = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kBadFileNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileMode = 54;
inline constexpr int kFileAlreadyOpen = 55;
inline constexpr int kDeviceIo = 57;
inline constexpr int kFileExists = 58;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadRecordNumber = 63;
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kDiskMedia = 72;
inline constexpr int kPathFileAccess = 75;
inline constexpr int kPathNotFound = 76;
// Not a DOS error: another run holds the WP directory's lock and the job
// was not to wait (longer) for it.
inline constexpr int kLockedByAnother = 69;
}  // namespace error

}  // namespace plovan
