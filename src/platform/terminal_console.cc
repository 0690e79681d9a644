// The ncurses face: paints the screen model, reads the keyboard, sounds the
// bell. The terminal is owned by one guard whose restore is idempotent, so
// every way out (Q, a failure unwinding, a stop signal) gives it back.
#define NCURSES_WIDECHAR 1
#include "platform/terminal_console.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstring>
#include <cwchar>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/escape_sequence.h"
#include "platform/terminal_probe.h"

namespace plovan {

namespace {

constexpr int kNeededRows = 24;
constexpr int kNeededCols = 80;
// A key wait wakes this often to notice a stop signal or a resize.
constexpr int kTickMs = 50;
// The bytes of one escape sequence follow each other at least this closely.
constexpr int kEscapeDelayMs = 25;
// Longer than any sequence a key sends: the rest is keys of their own.
constexpr std::size_t kLongestSequence = 16;
// While a run scrolls without waiting for keys, it is painted at most this often.
constexpr auto kPaintInterval = std::chrono::milliseconds(30);
// And its keyboard polls look at the terminal at most this often: a look is a
// system call, and a run polls after every entry.
constexpr auto kLookInterval = std::chrono::milliseconds(1);
constexpr short kGreyOnBlack = 1;
constexpr wint_t kCtrlC = 3;
constexpr wint_t kCtrlBackslash = 28;
constexpr wint_t kCtrlZ = 26;

using Clock = std::chrono::steady_clock;

// Shown instead of the screen while the window is smaller than it.
constexpr const char* kSmallNotice[] = {
    "Plovan needs a terminal of at least 80 columns and 24 rows.",
    "Please make this window larger, or press any key to end Plovan.",
};

// |text| in lines of at most |width| characters, broken at blanks; a word
// longer than a line is cut.
std::vector<std::string> wrapped(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    while (word.size() > width) {
      lines.emplace_back(word.substr(0, width));
      word.remove_prefix(width);
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// A terminal that went away without a hang-up signal (its window closed)
// makes every read fail at once; it ends the program like a hang-up.
void check_hang_up() {
  struct pollfd input {
    STDIN_FILENO, POLLIN, 0
  };
  if (poll(&input, 1, 0) > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
    throw StopRequested{SIGHUP};
}

bool utf8_ctype() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

// The glyphs are drawn as wide characters; without a UTF-8 character type
// every one beyond ASCII would show as a question mark, so one is chosen
// even when LANG is unset.
void choose_utf8_ctype() {
  for (const char* name : {"", "C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    if (std::setlocale(LC_CTYPE, name) != nullptr && utf8_ctype()) return;
  }
  std::setlocale(LC_CTYPE, "");
}

// Owns the terminal: the signal handlers, the curses screen and its modes.
class TerminalGuard {
 public:
  TerminalGuard() {
    if (isatty(STDIN_FILENO) == 0) throw std::runtime_error("standard input is not a terminal");
    if (isatty(STDOUT_FILENO) == 0) throw std::runtime_error("standard output is not a terminal");
    choose_utf8_ctype();
    std::string reason = terminal_unusable_reason();
    if (!reason.empty()) throw std::runtime_error(reason);
    // Installed before curses starts, so that curses leaves these signals to us.
    stop_signals_.emplace();
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) {
      restore();
      throw std::runtime_error("the terminal could not be set up for the full screen");
    }
    active_ = true;
    // Raw: Ctrl-S and Ctrl-Q are keys like any other (no flow control that
    // freezes the screen), and Ctrl-C, Ctrl-\ and Ctrl-Z come as bytes.
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    set_escdelay(kEscapeDelayMs);
    curs_set(1);
    if (has_colors()) {
      start_color();
      init_pair(kGreyOnBlack, COLOR_WHITE, COLOR_BLACK);
      colour_pair_ = kGreyOnBlack;
    }
    wbkgdset(stdscr, static_cast<chtype>(COLOR_PAIR(colour_pair_)) | ' ');
    wattrset(stdscr, static_cast<int>(COLOR_PAIR(colour_pair_)));
    werase(stdscr);
  }

  ~TerminalGuard() { restore(); }
  TerminalGuard(const TerminalGuard&) = delete;
  TerminalGuard& operator=(const TerminalGuard&) = delete;

  void restore() {
    if (active_) {
      active_ = false;
      endwin();
      delscreen(screen_);
      screen_ = nullptr;
    }
    if (stop_signals_) stop_signals_->restore();
  }

  bool active() const { return active_; }
  short colour_pair() const { return colour_pair_; }

 private:
  SCREEN* screen_ = nullptr;
  bool active_ = false;
  std::optional<StopSignals> stop_signals_;
  short colour_pair_ = 0;
};

}  // namespace

struct TerminalConsole::Impl {
  TerminalGuard guard;
  cchar_t glyphs[256];
  // What the terminal shows: repainting is skipped while nothing moved.
  std::uint64_t painted_version = 0;
  int painted_row = 0;
  int painted_col = 0;
  bool stale = true;
  bool too_small = false;
  Clock::time_point last_paint{};
  // The last poll that looked at the terminal; none since a key wait, so that
  // a key typed ahead of a run is seen at its first poll.
  Clock::time_point last_look{};
  // A key that ended a timed wait, still to be read.
  std::optional<Keystroke> pending;

  Impl() {
    for (int b = 0; b < 256; ++b) {
      wchar_t glyph = static_cast<wchar_t>(cp437_glyph(static_cast<std::uint8_t>(b)));
      // One cell per byte, whatever the terminal's idea of the glyph's width.
      if (wcwidth(glyph) != 1) glyph = L'?';
      wchar_t text[2] = {glyph, L'\0'};
      setcchar(&glyphs[b], text, A_NORMAL, guard.colour_pair(), nullptr);
    }
  }

  void paint(const Screen& s);
  std::optional<Keystroke> next_key(int timeout_ms, const Screen& s);
  bool take_escape_sequence();
  Keystroke wait_key(const Screen& s);
};

void TerminalConsole::Impl::paint(const Screen& s) {
  if (!guard.active()) return;
  if (!stale && s.version() == painted_version && s.row() == painted_row && s.col() == painted_col) return;
  last_paint = Clock::now();
  painted_version = s.version();
  painted_row = s.row();
  painted_col = s.col();
  if (stale) werase(stdscr);
  stale = false;
  if (LINES < kNeededRows || COLS < kNeededCols) {
    too_small = true;
    werase(stdscr);
    int row = 0;
    for (const char* paragraph : kSmallNotice) {
      for (const std::string& line : wrapped(paragraph, static_cast<std::size_t>(std::max(COLS, 1)))) {
        if (row >= LINES) break;
        mvwaddnstr(stdscr, row++, 0, line.c_str(), COLS);
      }
      ++row;  // a blank row between the two
    }
    wrefresh(stdscr);
    return;
  }
  if (too_small) werase(stdscr);
  too_small = false;
  // At 24 rows the oldest line of the scrolling area is left out, so that
  // the status row is always seen.
  int first = LINES >= Screen::kRows ? 1 : 2;
  // A row at a time: the glyphs already carry the colour pair, and the
  // cursor is placed after.
  cchar_t row[Screen::kCols];
  for (int r = first; r <= Screen::kRows; ++r) {
    std::string_view bytes = s.row_bytes(r);
    for (int c = 0; c < Screen::kCols; ++c) row[c] = glyphs[static_cast<std::uint8_t>(bytes[c])];
    mvwadd_wchnstr(stdscr, r - first, 0, row, Screen::kCols);
  }
  int cursor_row = std::max(s.row(), first) - first;
  int cursor_col = std::min(s.col(), Screen::kCols) - 1;
  wmove(stdscr, cursor_row, cursor_col);
  wrefresh(stdscr);
}

// One key within |timeout_ms| (0: only one already waiting), in the bytes the
// program knows: Enter is 13, Backspace 8, a typed glyph its code-page byte.
// Every other key the terminal reports (a cursor, function, editing or
// keypad key, an escape sequence, a character no code-page byte shows) is a
// key without a character.
std::optional<Keystroke> TerminalConsole::Impl::next_key(int timeout_ms, const Screen& s) {
  check_stop_signal();
  wtimeout(stdscr, timeout_ms);
  wint_t ch = 0;
  int kind = wget_wch(stdscr, &ch);
  check_stop_signal();
  if (kind == ERR) {
    if (timeout_ms > 0) check_hang_up();
    return std::nullopt;
  }
  if (kind == KEY_CODE_YES && ch == KEY_RESIZE) {
    clearok(curscr, TRUE);  // what the terminal kept of the old size is unknown
    stale = true;
    paint(s);
    return std::nullopt;
  }
  // Ctrl-C and Ctrl-\ end the program as their signals would; Ctrl-Z
  // suspends it as its signal does: curses gives the terminal back, and
  // takes it again and repaints when the program is continued.
  if (kind != KEY_CODE_YES && ch == kCtrlC) throw StopRequested{SIGINT};
  if (kind != KEY_CODE_YES && ch == kCtrlBackslash) throw StopRequested{SIGQUIT};
  if (kind != KEY_CODE_YES && ch == kCtrlZ) {
    std::raise(SIGTSTP);
    stale = true;
    paint(s);
    return std::nullopt;
  }
  bool sequence = kind != KEY_CODE_YES && ch == 27 && take_escape_sequence();
  // The operator cannot see what he would choose; the notice offers the
  // key as the way out.
  if (too_small) throw StopRequested{kTerminalTooSmall};
  if (kind == KEY_CODE_YES) {
    if (ch == KEY_ENTER) return Keystroke{Keystroke::kEnter};
    if (ch == KEY_BACKSPACE) return Keystroke{Keystroke::kBackspace};
    return Keystroke{};
  }
  if (sequence) return Keystroke{};
  if (ch == 10 || ch == 13) return Keystroke{Keystroke::kEnter};
  if (ch == 127 || ch == 8) return Keystroke{Keystroke::kBackspace};
  std::optional<std::uint8_t> byte = cp437_byte(static_cast<char32_t>(ch));
  if (!byte) return Keystroke{};
  return Keystroke{static_cast<char>(*byte)};
}

// After an Esc: reads the rest of an escape sequence that curses did not
// know as a key, while its bytes follow at once. False for an Esc pressed
// alone; what followed it is left to be read as a key of its own.
bool TerminalConsole::Impl::take_escape_sequence() {
  std::string tail;
  while (!escape_sequence_whole(tail) && tail.size() < kLongestSequence) {
    wtimeout(stdscr, kEscapeDelayMs);
    wint_t ch = 0;
    int kind = wget_wch(stdscr, &ch);
    if (kind == ERR) break;  // cut short: what came is still one key
    bool byte = kind != KEY_CODE_YES && ch < 0x80;
    if (!byte || (tail.empty() && !begins_escape_sequence(static_cast<char>(ch)))) {
      if (kind == KEY_CODE_YES) {
        ungetch(static_cast<int>(ch));
      } else {
        unget_wch(static_cast<wchar_t>(ch));
      }
      break;
    }
    tail += static_cast<char>(ch);
  }
  return !tail.empty();
}

Keystroke TerminalConsole::Impl::wait_key(const Screen& s) {
  if (pending) {
    Keystroke key = *pending;
    pending.reset();
    return key;
  }
  last_look = {};
  for (;;) {
    paint(s);
    if (std::optional<Keystroke> key = next_key(kTickMs, s)) return *key;
  }
}

TerminalConsole::TerminalConsole() : impl_(std::make_unique<Impl>()) { impl_->paint(screen()); }

TerminalConsole::~TerminalConsole() { restore(); }

Keystroke TerminalConsole::read_key() { return impl_->wait_key(screen()); }

std::optional<Keystroke> TerminalConsole::poll_key() {
  check_stop_signal();
  if (impl_->pending) {
    std::optional<Keystroke> key = impl_->pending;
    impl_->pending.reset();
    return key;
  }
  Clock::time_point now = Clock::now();
  if (now - impl_->last_paint >= kPaintInterval) impl_->paint(screen());
  if (now - impl_->last_look < kLookInterval) return std::nullopt;
  impl_->last_look = now;
  return impl_->next_key(0, screen());
}

void TerminalConsole::wait_for_key_or(double seconds) {
  if (impl_->pending) return;
  impl_->last_look = {};
  auto deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  for (;;) {
    impl_->paint(screen());
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return;
    int timeout = static_cast<int>(std::min<long long>(left, kTickMs));
    if (std::optional<Keystroke> key = impl_->next_key(timeout, screen())) {
      impl_->pending = key;
      return;
    }
  }
}

void TerminalConsole::show() { impl_->paint(screen()); }

void TerminalConsole::bell() {
  Console::bell();
  if (impl_->guard.active()) beep();
}

void TerminalConsole::tone() {
  Console::tone();
  if (impl_->guard.active()) beep();
}

void TerminalConsole::restore() {
  if (impl_) impl_->guard.restore();
}

}  // namespace plovan
