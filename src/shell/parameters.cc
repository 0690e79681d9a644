/*
 * Turns the lines of PARMS.ZQ into settings of the Program. Each line, stripped of leading blanks,
 * is matched by its start against a table of keys, and the text after its "=" is upper-cased, cut
 * and trimmed before it is stored. Reading stops at the file's end or after five lines with
 * counted keys; the size limit is applied last.
 */
#include "shell/parameters.h"

#include <cmath>

#include "platform/number_text.h"
#include "platform/text.h"
#include "platform/text_reader.h"
#include "shell/program.h"

namespace plovan {

namespace {

enum class Key { kWpDir, kWpFileSize, kWpFileType, kSign, kLookupFile, kUserFile, kMsgFile, kMsgDir };

struct KeyRow {
  const char* key;
  Key what;
  bool counted;
};

// In this order: the first that matches decides.
constexpr KeyRow kKeys[] = {
    {";ZQWPAG_DIR", Key::kWpDir, false},        {";WP_FILE_SIZE", Key::kWpFileSize, false},
    {";WP_FILE_TYPE", Key::kWpFileType, false}, {"ZQ_SIGN", Key::kSign, true},
    {"H_LOOKUP_FILE", Key::kLookupFile, true},  {"USER_FILE", Key::kUserFile, true},
    {"MSG_FILE", Key::kMsgFile, true},          {"MSG_DIR", Key::kMsgDir, true},
};

constexpr int kCountedLimit = 5;
constexpr std::size_t kValueWidth = 60;

// The 60 characters after the first "=" (or from the line's start), untrimmed.
std::string raw_value(const std::string& upper_line) {
  // Without "=" the value is the line itself, key included. The cut comes before the trim, so
  // blanks after the "=" use up part of the 60.
  std::size_t eq = upper_line.find('=');
  std::size_t from = eq == std::string::npos ? 0 : eq + 1;
  return upper_line.substr(from, kValueWidth);
}

// A PARMS.ZQ that is no regular file (a FIFO, a directory) is as good as
// none.
std::unique_ptr<File> open_parameter_file(Program& p) {
  try {
    return p.fs.open(p.CURRENT_FILE_NAME, OpenMode::kRead);
  } catch (const Failure& f) {
    if (f.number == error::kPathFileAccess) throw Failure{error::kFileNotFound, f.file, f.call};
    throw;
  }
}

}  // namespace

int read_file_size(const std::string& text) {
  double value = number_in_text(text);
  double rounded = std::nearbyint(value);  // the default rounding: halves to even
  // The negated range makes a NaN fail too. It tests the rounded value: 32767.5 becomes 32768 and
  // raises the error, 32767.4 passes as 32767.
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) throw Failure{error::kOverflow};
  return static_cast<int>(rounded);
}

void read_parameters(Program& p) {
  p.WP_FILE_TYPE = "S";
  p.arm(Response::ERROR_SCREEN);
  p.CURRENT_FILE_NAME = "PARMS.ZQ";
  {
    TextReader reader(open_parameter_file(p));
    int counted = 0;
    while (!reader.at_end() && counted < kCountedLimit) {
      std::string line = reader.read_line();
      std::size_t lead = line.find_first_not_of(' ');
      line = lead == std::string::npos ? "" : line.substr(lead);
      const KeyRow* match = nullptr;
      for (const KeyRow& row : kKeys) {
        std::string k = row.key;
        if (upper_cased(line.substr(0, k.size())) == k) {
          match = &row;
          break;
        }
      }
      if (match == nullptr) continue;
      std::string raw = raw_value(upper_cased(line));
      std::string value(trim_blanks(raw));
      switch (match->what) {
        case Key::kWpDir:
          p.ZQWPAG_DIR = value;
          break;
        case Key::kWpFileSize:
          p.WP_FILE_SIZE = read_file_size(value);
          break;
        case Key::kWpFileType:
          // "SMALL" is kept as "S"; an empty value leaves the type empty, which small_format()
          // takes as not small.
          p.WP_FILE_TYPE = value.substr(0, 1);
          break;
        case Key::kLookupFile:
          p.H_LOOKUP_FILE = value;
          break;
        case Key::kUserFile:
          p.USER_FILE = value;
          break;
        case Key::kSign:
          p.ZQ_SIGN = value;
          break;
        case Key::kMsgFile:
        case Key::kMsgDir:
          break;
      }
      // A repeated key counts again, and MSG_FILE and MSG_DIR count though their values are
      // dropped. Once five have counted, later lines stay unread, even those with a ";" key.
      if (match->counted) ++counted;
    }
  }
  if (p.WP_FILE_SIZE == 0 || p.WP_FILE_SIZE > 32000) p.WP_FILE_SIZE = 32000;
}

}  // namespace plovan
