#include "importers/text_line.h"

#include <string>

#include "importers/import_source.h"
#include "platform/stop_signal.h"
#include "shell/program.h"

namespace plovan {

namespace {

std::string read_window(ImportSource& source, std::int64_t at) {
  std::string window(kTextWindow, '\0');
  window.resize(source.file->read_at(at, window.data(), window.size()));
  return window;
}

// Steps over a line that does not fit in a window: TEXT_POSITION moves past
// its line feed, or the import ends when the file ends first.
void skip_long_line(Program& p, ImportSource& source) {
  std::int64_t at = p.TEXT_POSITION + kTextWindow;
  for (;;) {
    check_stop_signal();  // a line may be as long as the file
    std::string window = read_window(source, at);
    std::size_t lf = window.find('\n');
    if (lf != std::string::npos) {
      p.TEXT_POSITION = at + static_cast<std::int64_t>(lf) + 1;
      return;
    }
    if (window.size() < static_cast<std::size_t>(kTextWindow)) {
      source.ended = true;
      return;
    }
    at += kTextWindow;
  }
}

}  // namespace

bool next_text_line(Program& p, ImportSource& source) {
  p.TEXT_POSITION += static_cast<std::int64_t>(p.SOURCE_LINE.size());
  // The window is read into the line itself, which keeps its storage from
  // line to line, and cut after its line feed.
  std::string& window = p.SOURCE_LINE;
  window.resize(kTextWindow);
  window.resize(source.file->read_at(p.TEXT_POSITION, window.data(), window.size()));
  std::size_t lf = window.find('\n');
  if (lf != std::string::npos) {
    window.resize(lf + 1);
    ++p.tally.taken;
    return true;
  }
  bool short_window = window.size() < static_cast<std::size_t>(kTextWindow);
  window.clear();
  if (short_window) {
    source.ended = true;
  } else {
    skip_long_line(p, source);
  }
  return false;
}

}  // namespace plovan
