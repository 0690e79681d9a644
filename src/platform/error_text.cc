/*
 * Turns an error number into its message by searching a constant table from the top, with a
 * general word for a number that has no row. It keeps no state, so calls may come in any order.
 */
#include "platform/error_text.h"

#include "platform/failure.h"

namespace plovan {

namespace {

// A table, not a switch: the texts stay whole strings in the binary instead
// of being built from pieces run together.
struct ErrorText {
  int number;
  const char* text;
};

// Each number should stand here once, since the first matching row wins; the order of the rows is
// otherwise free. A number added to failure.h without a row still compiles and reads as "error".
constexpr ErrorText kErrorTexts[] = {
    {error::kBadArgument, "illegal function call"},
    {error::kOverflow, "overflow"},
    {error::kOutOfMemory, "out of memory"},
    {error::kBadFileNumber, "bad file number"},
    {error::kFileNotFound, "file not found"},
    {error::kBadFileMode, "bad file mode"},
    {error::kFileAlreadyOpen, "file already open"},
    {error::kDeviceIo, "device I/O error"},
    {error::kFileExists, "file already exists"},
    {error::kDiskFull, "disk full"},
    {error::kInputPastEnd, "input past end"},
    {error::kBadRecordNumber, "bad record number"},
    {error::kBadFileName, "bad file name"},
    {error::kTooManyFiles, "too many files"},
    {error::kDeviceUnavailable, "device unavailable"},
    {error::kPermissionDenied, "permission denied"},
    {error::kDiskNotReady, "disk not ready"},
    {error::kDiskMedia, "disk media error"},
    {error::kPathFileAccess, "path/file access error"},
    {error::kPathNotFound, "path not found"},
    {error::kLockedByAnother, "held by another run"},
};

}  // namespace

std::string error_text(int number) {
  for (const ErrorText& e : kErrorTexts)
    if (e.number == number) return e.text;
  return "error";
}

}  // namespace plovan
