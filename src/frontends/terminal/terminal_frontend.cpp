#include "frontends/terminal/terminal_frontend.h"

#include <langinfo.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontends/screen_png.h"
#include "frontends/terminal/terminal_painter.h"
#include "frontends/terminal/terminal_signals.h"
#include "frontends/terminal/terminal_type.h"
#include "frontends/time_of_day.h"
#include "platform/braille.h"
#include "platform/framebuffer.h"
#include "platform/keys.h"
#include "platform/screen_image.h"
#include "platform/sixel.h"
#include "platform/text_screen.h"

// Last: curses defines macros (erase, clear, move...) that would rename members of std types.
#include <curses.h>

namespace frontends {

namespace {

constexpr int kMinCols = 80, kMinLines = 25;
constexpr auto kNoteTime = std::chrono::seconds(3);
constexpr auto kEndDeadline = std::chrono::seconds(3);  // for the program to end in order after a signal

// Where the screen goes in the terminal.
struct Area {
  int top, left, cols, rows;
};

// The text screen, centred.
Area TextArea() {
  int rows = platform::Text().Rows();
  return {std::max(0, (LINES - rows) / 2), std::max(0, (COLS - kMinCols) / 2), kMinCols, rows};
}

// The graphics screen: as large as the terminal allows at the PC monitor's 4:3 shape (a character
// cell being about twice as high as wide), never narrower than the 80 text columns.
Area GraphicsArea() {
  int cols = COLS, rows = COLS * 3 / 8;
  if (rows > LINES) {
    rows = LINES;
    cols = std::max(kMinCols, std::min(COLS, rows * 8 / 3));
  }
  return {(LINES - rows) / 2, (COLS - cols) / 2, cols, rows};
}

// True when the terminal's characters are UTF-8; otherwise tries the C.UTF-8 locale.
void UseUtf8Locale() {
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

bool HasParameter(const std::string& params, const std::string& wanted) {
  size_t start = 0;
  for (;;) {
    size_t end = params.find(';', start);
    if (params.compare(start, end == std::string::npos ? std::string::npos : end - start, wanted) == 0) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

}  // namespace

bool TerminalFrontend::Shown::operator==(const Shown& o) const {
  return valid && o.valid && text == o.text && graphics == o.graphics && mode == o.mode && cursorRow == o.cursorRow &&
         cursorCol == o.cursorCol && lines == o.lines && cols == o.cols && cursorVisible == o.cursorVisible &&
         tooSmall == o.tooSmall && note == o.note;
}

TerminalFrontend::Shown TerminalFrontend::Current() const {
  const platform::TextScreen& t = platform::Text();
  const platform::Framebuffer& g = platform::Graphics();
  Shown s;
  s.text = t.Version();
  s.graphics = g.Version();
  s.mode = g.Mode();
  s.cursorRow = t.CursorRow();
  s.cursorCol = t.CursorCol();
  s.cursorVisible = t.CursorVisible();
  s.lines = LINES;
  s.cols = COLS;
  s.tooSmall = TooSmall();
  s.note = !note_.empty();
  s.valid = true;
  return s;
}

bool TerminalFrontend::Start(std::string& error) {
  if (started_) return true;
  UseUtf8Locale();
  in_ = inFd_ == STDIN_FILENO ? stdin : fdopen(dup(inFd_), "r");
  out_ = outFd_ == STDOUT_FILENO ? stdout : fdopen(dup(outFd_), "w");
  int signalFd = InstallTerminalSignals(outFd_);
  // No terminfo entry for $TERM: a close one rather than no program at all, with a warning. The
  // entries are looked up first, since a screen that cannot be made keeps memory it took.
  const char* env = std::getenv("TERM");
  const std::string term = env ? env : "";
  std::string driven = term;
  if (!HasTerminfoEntry(term)) {
    for (const std::string& other : FallbackTerms(term, ManyColours(term, std::getenv("COLORTERM")))) {
      if (!HasTerminfoEntry(other)) continue;
      driven = other;
      const std::string warning = "TERM=" + term + " has no terminfo entry: the terminal is driven as " + other;
      reports_.push_back("telvanor: " + warning);
      note_ = warning;
      noteUntil_ = Clock::now() + kNoteTime;
      break;
    }
  }
  screen_ = in_ && out_ && HasTerminfoEntry(driven) ? newterm(driven.c_str(), out_, in_) : nullptr;
  if (screen_) set_term(screen_);
  // A terminal that cannot place the cursor (TERM=dumb) would show the screens as one garbled line.
  const char* cup = screen_ ? tigetstr(const_cast<char*>("cup")) : nullptr;
  if (!cup || cup == reinterpret_cast<const char*>(-1)) {
    const char* term = std::getenv("TERM");
    error = std::string("cannot use the terminal (TERM=") + (term ? term : "") + ")";
    if (screen_) {
      error += ": it cannot place the cursor";
      endwin();
      delscreen(screen_);
      screen_ = nullptr;
    }
    RemoveTerminalSignals();
    CloseFiles();
    return false;
  }
  raw();
  noecho();
  nonl();
  typeahead(-1);
  intrflush(stdscr, FALSE);
  InitTerminalColours();
  reader_ = std::make_unique<KeyReader>(inFd_, signalFd, [this](int sig) { OnSignal(sig); });
  started_ = true;
  if (sixelChoice_ == SixelChoice::kDetect) {
    std::fputs("\x1b[c", out_);
    std::fflush(out_);
    sixel_ = HasParameter(reader_->WaitDeviceAttributes(300), "4");
  } else {
    sixel_ = sixelChoice_ == SixelChoice::kOn;
  }
  Draw(true);
  return true;
}

void TerminalFrontend::Stop() {
  if (!started_) return;
  {
    std::lock_guard<std::mutex> lock(endMutex_);
    stopped_ = true;
  }
  endAcknowledged_.notify_all();
  reader_.reset();
  {
    std::lock_guard<std::mutex> lock(drawMutex_);
    started_ = false;
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
  }
  RestoreTerminalNow();
  RemoveTerminalSignals();
  CloseFiles();
  for (const std::string& line : reports_) Frontend::Report(line);
  reports_.clear();
}

void TerminalFrontend::Report(const std::string& line) {
  if (started_)
    reports_.push_back(line);
  else
    Frontend::Report(line);
}

void TerminalFrontend::CloseFiles() {
  if (in_ && in_ != stdin) std::fclose(in_);
  if (out_ && out_ != stdout) std::fclose(out_);
  in_ = out_ = nullptr;
}

void TerminalFrontend::OnSignal(int sig) {
  if (sig == SIGWINCH) {
    resized_.store(true);
    return;
  }
  // The program's thread learns it at its next poll or wait and ends in order (an edited canal is
  // kept); if it has not ended after a few seconds, the terminal is restored and the process ends here.
  int none = 0;
  if (terminating_.compare_exchange_strong(none, sig)) {
    platform::attention.store(true, std::memory_order_release);
    reader_->Wake();
    std::unique_lock<std::mutex> lock(endMutex_);
    if (endAcknowledged_.wait_for(lock, kEndDeadline, [this] { return stopped_; })) return;
  }
  {
    std::lock_guard<std::mutex> lock(drawMutex_);
    if (started_) endwin();
  }
  RestoreTerminalNow();
  _exit(128 + sig);
}

bool TerminalFrontend::TooSmall() const {
  return COLS < kMinCols || LINES < kMinLines || (platform::Graphics().Mode() == 0 && LINES < platform::Text().Rows());
}

bool TerminalFrontend::Poll(platform::KeyEvent& key) {
  platform::attention.store(false,
                            std::memory_order_relaxed);  // lowered before looking, so nothing raised later is missed
  if (int sig = terminating_.load()) throw platform::Terminated{sig};
  if (reader_->TickDue()) Draw(false);
  while (reader_->Pop(key))
    if (!OwnKey(key)) return true;
  return false;
}

// The refresh ticks are off while the program waits for a key or a time: the screen is drawn
// before the wait and again when something wakes it (a resize, a note that expires).
class TerminalFrontend::Idle {
 public:
  explicit Idle(KeyReader& reader) : reader_(reader) { reader_.SetTicking(false); }
  ~Idle() { reader_.SetTicking(true); }
  Idle(const Idle&) = delete;
  Idle& operator=(const Idle&) = delete;

 private:
  KeyReader& reader_;
};

int TerminalFrontend::MillisecondsToRedraw(Clock::time_point until) const {
  if (!note_.empty() && noteUntil_ < until) until = noteUntil_;
  if (until == Clock::time_point::max()) return -1;
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count() + 1;
  return ms < 0 ? 0 : ms > INT_MAX ? INT_MAX : static_cast<int>(ms);  // (a wait of weeks wakes once)
}

platform::KeyEvent TerminalFrontend::Wait() {
  Idle idle(*reader_);
  for (;;) {
    if (int sig = terminating_.load()) throw platform::Terminated{sig};
    Draw(false);
    platform::KeyEvent key;
    if (!reader_->WaitPop(key, MillisecondsToRedraw(Clock::time_point::max()))) continue;
    if (TooSmall()) continue;  // keys typed while the screen cannot be seen are dropped
    if (!OwnKey(key)) return key;
  }
}

void TerminalFrontend::Tone(int hertz, double ticks) {
  std::lock_guard<std::mutex> lock(drawMutex_);
  if (started_) beep();
}

void TerminalFrontend::Sleep(double seconds) {
  // At most some thirty years, so that the end is a time the clock can hold.
  const double wait = seconds > 0 ? std::min(seconds, 1e9) : 0.0;
  Clock::time_point end =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wait));
  Idle idle(*reader_);
  for (;;) {
    if (int sig = terminating_.load()) throw platform::Terminated{sig};
    Draw(false);
    if (Clock::now() >= end) return;
    reader_->WaitWake(MillisecondsToRedraw(end));
  }
}

double TerminalFrontend::Seconds() { return TimeOfDaySeconds(); }

bool TerminalFrontend::OwnKey(const platform::KeyEvent& key) {
  if (key.ch != 0) return false;
  if (key.scan == platform::kF12) SaveScreenShot();
  return key.scan == platform::kF11 || key.scan == platform::kF12;
}

void TerminalFrontend::SaveScreenShot() {
  note_ = SaveNextScreenPng(kMinCols);
  noteUntil_ = Clock::now() + kNoteTime;
  Draw(true);
}

void TerminalFrontend::Draw(bool force) {
  std::lock_guard<std::mutex> lock(drawMutex_);
  if (!started_) return;
  if (resized_.exchange(false)) {
    winsize ws{};
    if (ioctl(outFd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) resizeterm(ws.ws_row, ws.ws_col);
    clearok(curscr, TRUE);
    force = true;
  }
  if (!note_.empty() && Clock::now() >= noteUntil_) note_ = std::string();
  Shown now = Current();
  if (!force && now == shown_) return;
  DrawLocked();
  shown_ = now;
}

void TerminalFrontend::DrawLocked() {
  werase(stdscr);
  bool graphics = platform::Graphics().IsGraphics();
  bool wantCursor = false;
  if (TooSmall()) {
    int y = std::max(0, LINES / 2 - 1);
    PaintString(y, 0, "The terminal has " + std::to_string(COLS) + " x " + std::to_string(LINES) + " characters.", COLS,
                7, 0);
    PaintString(y + 1, 0, "TELVANOR needs at least 80 x 25: please enlarge it.", COLS, 7, 0);
  } else if (graphics) {
    Area a = GraphicsArea();
    DrawGraphics(a.top, a.left);
    if (!note_.empty()) PaintString(a.top + a.rows - 1, a.left + (a.cols - kMinCols) / 2, note_, kMinCols, 0, 7);
  } else {
    if (sixelOnScreen_) clearok(curscr, TRUE);  // wipe the picture's pixels
    sixelOnScreen_ = false;
    Area a = TextArea();
    PaintText(platform::Text(), a.top, a.left);
    if (!note_.empty()) PaintString(a.top + a.rows - 1, a.left, note_, kMinCols, 0, 7);
    const platform::TextScreen& t = platform::Text();
    wantCursor = t.CursorVisible() && t.CursorRow() >= 1 && t.CursorRow() <= t.Rows() && t.CursorCol() >= 1 &&
                 t.CursorCol() <= platform::TextScreen::kCols;
    if (wantCursor) wmove(stdscr, a.top + t.CursorRow() - 1, a.left + t.CursorCol() - 1);
  }
  if (cursorState_ != static_cast<int>(wantCursor)) {
    curs_set(wantCursor ? 1 : 0);
    cursorState_ = wantCursor;
  }
  wrefresh(stdscr);
  if (graphics && sixel_ && !TooSmall()) {
    Area a = GraphicsArea();
    std::string picture = platform::EncodeSixel(platform::ComposeCurrentScreen());
    std::fprintf(out_, "\x1b[%d;%dH", a.top + 1, a.left + 1);
    std::fwrite(picture.data(), 1, picture.size(), out_);
    std::fflush(out_);
    sixelOnScreen_ = true;
  }
}

void TerminalFrontend::DrawGraphics(int top, int left) {
  if (sixel_) return;  // the picture is written after the curses refresh
  Area a = GraphicsArea();
  PaintGrid(platform::RenderBraille(platform::Graphics(), platform::Text(), a.cols, a.rows), top, left);
}

}  // namespace frontends
