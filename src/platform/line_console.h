#pragma once
// A console face without a terminal, for runs from a script or cron: what
// the program writes between two of its line ends goes out as one line of
// text, in order, however many rows the screen wraps it over; the status
// row and the answers to prompts are never written out. No key is ever
// waiting, so a run is not paused; nobody answers a prompt: Q, which leaves
// any prompt, is its answer.

#include <functional>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace plovan {

/// Takes the lines a screen's rows hold: the rows up to a line end of the
/// program's, joined, without the trailing blanks of the last.
class RowTap {
 public:
  using Sink = std::function<void(std::string_view line)>;
  /// Listens to |screen| from now on; |sink| takes every finished row.
  RowTap(Screen& screen, Sink sink);
  /// Writes out the row the last line end moved to, when text has been
  /// written there since: the end of a run finishes it.
  void flush();
  /// While |on|, finished rows are not written out (a typed answer's Enter).
  void mute(bool on) { muted_ = on; }
  /// Forgets what the rows hold that is not written out yet.
  void discard() {
    fresh_row_ = 0;
    wrapped_.clear();
  }

 private:
  void finished(const Screen& s, int row, bool wrapped);
  Screen& screen_;
  Sink sink_;
  std::string wrapped_;  // the rows of a line so far, as written
  int fresh_row_ = 0;    // where the last line end left the cursor (0: none yet)
  bool muted_ = false;
};

/// The row |row| of |s| without its trailing blanks.
std::string_view trimmed_row(const Screen& s, int row);

class LineConsole : public Console {
 public:
  explicit LineConsole(RowTap::Sink sink);

  /// Writes out what the last row holds (see RowTap::flush).
  void flush() { tap_.flush(); }
  /// While |on|, nothing the screen shows is written out; turned off, what
  /// it showed meanwhile stays unwritten.
  void mute(bool on) {
    tap_.mute(on);
    if (!on) tap_.discard();
  }

  /// "Q", which leaves any prompt (the merge's last one).
  Keystroke read_key() override;
  /// Never a key; raises StopRequested once a stop signal has arrived.
  std::optional<Keystroke> poll_key() override;
  /// "Q", echoed like a typed line but not written out.
  std::string read_line() override;
  /// Does not wait: no key can cut it short and nobody reads the screen.
  void wait_for_key_or(double seconds) override;

 private:
  RowTap tap_;
};

}  // namespace plovan
