// The window front end in a real window: the program started with --window on an Xvfb display,
// typed into through X's test extension, its window read back after every key and compared
// pixel by pixel with what the headless front end shows for the same keys: the text screens as
// its screen log renders them, the plot as the PNG it writes; PRTSCR writes the same bytes as that
// PNG; the window letter-boxes the screen when resized; closing it keeps the edited canal.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "frontends/scaled_picture.h"
#include "platform/cp437.h"
#include "platform/framebuffer.h"
#include "platform/screen_image.h"
#include "platform/text_screen.h"
#include "support/png_decode.h"

#ifdef TELVANOR_HAVE_XTEST
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#endif

namespace {

#ifndef TELVANOR_HAVE_XTEST

TEST(WindowInXvfb, ShowsWhatTheHeadlessFrontEndShows) {
  GTEST_SKIP() << "this build has no window front end (SDL2) or no X test extension (libxtst-dev)";
}

#else

using Clock = std::chrono::steady_clock;
constexpr auto kScreenTimeout = std::chrono::seconds(20);  // for one screen to appear
constexpr int kDisplayWidth = 1600, kDisplayHeight = 1200;

// One key as the key script writes it and as X types it.
struct Key {
  std::string script;
  KeySym sym;
  bool shift;
};

Key Named(const std::string& name, KeySym sym) { return Key{"{" + name + "}", sym, false}; }
Key Char(char c) {
  if (c == ' ') return Key{" ", XK_space, false};
  if (c >= 'A' && c <= 'Z') return Key{std::string(1, c), static_cast<KeySym>(XK_a + (c - 'A')), true};
  return Key{std::string(1, c), static_cast<KeySym>(XK_0 + (c - '0')), false};
}

// Screen #0; screen #1 with the pause off and the canal QAM16SPE loaded and run; the key after the
// demodulation; the spectrum plot, left with Q; the key after the run; screen #2, where the first
// library entry goes into the canal.
std::vector<Key> SessionKeys() {
  std::vector<Key> keys = {Char(' '), Named("DOWN", XK_Down), Named("RIGHT", XK_Right)};
  for (int i = 0; i < 7; ++i) keys.push_back(Named("ENTER", XK_Return));
  for (char c : std::string("QAM16SPE")) keys.push_back(Char(c));
  for (int i = 0; i < 5; ++i) keys.push_back(Named("ENTER", XK_Return));
  for (const Key& k :
       {Char(' '), Char('Q'), Char(' '), Named("PGUP", XK_Prior), Named("TAB", XK_Tab), Named("INS", XK_Insert)})
    keys.push_back(k);
  return keys;
}

int xErrors = 0;
int CountXError(Display*, XErrorEvent*) {
  ++xErrors;
  return 0;
}

// A virtual X display of its own (Xvfb picks a free number).
class Xvfb {
 public:
  ~Xvfb() {
    if (display_) XCloseDisplay(display_);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  // False, with the reason, when no X server could be started.
  bool Start(std::string& why) {
    int fds[2];
    if (pipe(fds) != 0) return why = "no pipe", false;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      const std::string fd = std::to_string(fds[1]),
                        screen = std::to_string(kDisplayWidth) + "x" + std::to_string(kDisplayHeight) + "x24";
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    const auto deadline = Clock::now() + std::chrono::seconds(15);
    pollfd p{fds[0], POLLIN, 0};
    while (Clock::now() < deadline) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (poll(&p, 1, static_cast<int>(left)) <= 0) break;
      char c;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (number.empty()) return why = "Xvfb did not start (is the xvfb package installed?)", false;
    name_ = ":" + number;
    display_ = XOpenDisplay(name_.c_str());
    if (!display_) return why = "cannot connect to Xvfb on " + name_, false;
    XSetErrorHandler(CountXError);
    return true;
  }
  Display* display() const { return display_; }
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
  Display* display_ = nullptr;
};

// The window's pixels as RGB.
struct Shot {
  int width = 0, height = 0;
  std::vector<platform::Rgb> pixels;
  const platform::Rgb& At(int x, int y) const {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
};

int Shift(unsigned long mask) {
  int s = 0;
  while (mask && !(mask & 1)) mask >>= 1, ++s;
  return s;
}

bool TakeShot(Display* d, Window w, Shot& shot) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return false;
  XImage* img =
      XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  if (!img) return false;
  shot.width = a.width;
  shot.height = a.height;
  shot.pixels.resize(static_cast<size_t>(a.width) * static_cast<size_t>(a.height));
  const int rs = Shift(img->red_mask), gs = Shift(img->green_mask), bs = Shift(img->blue_mask);
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const unsigned long p = XGetPixel(img, x, y);
      shot.pixels[static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x)] = platform::Rgb{
          static_cast<uint8_t>((p & img->red_mask) >> rs), static_cast<uint8_t>((p & img->green_mask) >> gs),
          static_cast<uint8_t>((p & img->blue_mask) >> bs)};
    }
  XDestroyImage(img);
  return true;
}

// The program's window: the top-level window named "TELVANOR..." that is shown.
Window FindWindow(Display* d) {
  Window root = DefaultRootWindow(d), parent, found = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, root, &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count; ++i) {
    char* name = nullptr;
    XWindowAttributes a;
    if (XFetchName(d, children[i], &name) && name) {
      if (std::string(name).rfind("TELVANOR", 0) == 0 && XGetWindowAttributes(d, children[i], &a) &&
          a.map_state == IsViewable)
        found = children[i];
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

void Type(Display* d, const Key& k) {
  const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L), code = XKeysymToKeycode(d, k.sym);
  if (k.shift) XTestFakeKeyEvent(d, shift, True, CurrentTime);
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  if (k.shift) XTestFakeKeyEvent(d, shift, False, CurrentTime);
  XFlush(d);
}

// A screen as the headless front end showed it: its picture, and for text screens the cells that
// may differ in a window (blinking text in its hidden phase, the cursor's scan lines, the row with
// the available memory, which changes from run to run).
struct Expected {
  int width = 0, height = 0;
  std::vector<platform::Rgb> pixels;
  bool text = false;
  int skipRow = 0;                    // a text row left out of the comparison (0: none)
  std::vector<platform::Cell> cells;  // text screens: the 25 x 80 cells
  const platform::Cell& CellAt(int x, int y) const { return cells[static_cast<size_t>(y / 16 * 80 + x / 8)]; }
};

// The code page 437 byte shown as `u` (the glyphs of the control codes too), blank when none.
uint8_t ByteShownAs(char32_t u) {
  for (int b = 1; b < 256; ++b)
    if (platform::Cp437ToUnicode(static_cast<uint8_t>(b)) == u) return static_cast<uint8_t>(b);
  return ' ';
}

// A text screen of the screen log, rendered as the front ends render it.
Expected FromLog(const e2e::Screen& s) {
  platform::TextScreen text;
  Expected e;
  e.text = true;
  for (int r = 1; r <= 25; ++r) {
    const std::string row = s.Row(r);
    size_t pos = 0;
    for (int c = 1; c <= 80; ++c) {
      platform::Cell cell;
      if (pos < row.size()) cell.ch = ByteShownAs(platform::DecodeUtf8(row, pos));
      const int attr = std::stoi(s.Attribute(r, c), nullptr, 16);
      cell.fg = static_cast<uint8_t>((attr & 15) + (attr & 0x80 ? 16 : 0));
      cell.bg = static_cast<uint8_t>((attr >> 4) & 7);
      text.Put(r, c, cell);
      e.cells.push_back(cell);
    }
    if (row.find("Available memory") != std::string::npos) e.skipRow = r;
  }
  platform::Framebuffer fb;
  const platform::IndexedImage img = platform::ComposeScreen(fb, text);
  e.width = img.width;
  e.height = img.height;
  for (uint8_t p : img.pixels) e.pixels.push_back(platform::kPalette[p & 15]);
  return e;
}

// A graphics screen: the PNG the headless front end wrote.
Expected FromPng(const std::string& path) {
  const DecodedPng png = DecodePngFile(path);
  Expected e;
  e.width = png.width;
  e.height = png.height;
  for (int y = 0; y < png.height; ++y)
    for (int x = 0; x < png.width; ++x) e.pixels.push_back(png.At(x, y));
  return e;
}

// "" when the window shows `e` at the largest whole factor, centred on black; else what differs.
std::string Differences(const Shot& shot, const Expected& e) {
  if (shot.width < e.width || shot.height < e.height) return "window smaller than the screen";
  const int scale = std::min(shot.width / e.width, shot.height / e.height);
  const int left = (shot.width - e.width * scale) / 2, top = (shot.height - e.height * scale) / 2;
  int cursorCell = -1;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const platform::Rgb& got = shot.At(x, y);
      const int px = x - left, py = y - top;
      if (px < 0 || py < 0 || px >= e.width * scale || py >= e.height * scale) {
        if (!(got == platform::kPalette[0]))
          return "not black around the screen at " + std::to_string(x) + "," + std::to_string(y);
        continue;
      }
      const int ix = px / scale, iy = py / scale;
      const platform::Rgb& want =
          e.pixels[static_cast<size_t>(iy) * static_cast<size_t>(e.width) + static_cast<size_t>(ix)];
      if (got == want) continue;
      if (e.text) {
        if (iy / 16 + 1 == e.skipRow) continue;
        const platform::Cell& cell = e.CellAt(ix, iy);
        if (cell.fg >= 16 && got == platform::kPalette[cell.bg & 7]) continue;  // blinking, hidden
        const int line = iy % 16, index = iy / 16 * 80 + ix / 8;
        if (line >= platform::kCursorFirstLine && line <= platform::kCursorLastLine &&
            got == platform::kPalette[cell.fg & 15] && (cursorCell < 0 || cursorCell == index)) {
          cursorCell = index;  // the cursor, on one cell only
          continue;
        }
      }
      return "pixel " + std::to_string(ix) + "," + std::to_string(iy) + " of the screen differs (scale " +
             std::to_string(scale) + ")";
    }
  }
  return "";
}

// "" when the window shows the graphics screen `e` scaled smoothly to fill it, as the scaling
// routine paints it from the screen's colours; else what differs.
std::string SmoothDifferences(const Shot& shot, const Expected& e) {
  platform::IndexedImage img;
  img.width = e.width;
  img.height = e.height;
  uint32_t palette[16];
  for (size_t c = 0; c < 16; ++c)
    palette[c] = static_cast<uint32_t>(platform::kPalette[c].r) << 16 |
                 static_cast<uint32_t>(platform::kPalette[c].g) << 8 | platform::kPalette[c].b;
  for (const platform::Rgb& p : e.pixels) {
    size_t c = 0;
    while (c < 16 && !(platform::kPalette[c] == p)) ++c;
    if (c == 16) return "a colour of the screen is not in the palette";
    img.pixels.push_back(static_cast<uint8_t>(c));
  }
  std::vector<uint32_t> want(static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height));
  frontends::PaintScaled(img, frontends::ScaleMode::kSmooth, palette, want.data(), shot.width, shot.height,
                         shot.width);
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const platform::Rgb& got = shot.At(x, y);
      const uint32_t packed = static_cast<uint32_t>(got.r) << 16 | static_cast<uint32_t>(got.g) << 8 | got.b;
      if (packed != want[static_cast<size_t>(y) * static_cast<size_t>(shot.width) + static_cast<size_t>(x)])
        return "window pixel " + std::to_string(x) + "," + std::to_string(y) + " differs from the smooth scaling";
    }
  return "";
}

// Waits until the window shows `e` (`smooth`: scaled smoothly); the last difference seen when it
// does not in time.
std::string AwaitScreen(Display* d, Window& w, const Expected& e, bool smooth = false) {
  std::string last = "no window";
  const auto deadline = Clock::now() + kScreenTimeout;
  Shot shot;
  while (Clock::now() < deadline) {
    if (!w) w = FindWindow(d);
    if (w && TakeShot(d, w, shot)) {
      last = smooth ? SmoothDifferences(shot, e) : Differences(shot, e);
      if (last.empty()) return "";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  return last;
}

class WindowInXvfb : public e2e::Session {
 protected:
  pid_t StartWindow(const std::string& display) {
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(126);
      setenv("DISPLAY", display.c_str(), 1);
      // Under the sanitizers the program's memory errors are checked, not its leaks: the X11 and
      // D-Bus libraries SDL loads and unloads at run time keep allocations for the life of the
      // process, which LeakSanitizer reports without a library name to suppress them by.
      const char* asan = getenv("ASAN_OPTIONS");
      setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
      int out = open("window.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, 1);
      dup2(out, 2);
      execl(TELVANOR_BINARY, "telvanor", "--window", static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
  }
  // The exit status, -1 when the program has not ended in time (it is then killed).
  static int AwaitExit(pid_t pid) {
    const auto deadline = Clock::now() + std::chrono::seconds(15);
    int status = 0;
    while (Clock::now() < deadline) {
      if (waitpid(pid, &status, WNOHANG) == pid)
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
};

TEST_F(WindowInXvfb, ShowsWhatTheHeadlessFrontEndShows) {
  Xvfb x;
  std::string why;
  if (!x.Start(why)) GTEST_SKIP() << why;
  Display* d = x.display();

  const std::vector<Key> keys = SessionKeys();
  std::string script;
  for (const Key& k : keys) script += k.script;
  const e2e::Outcome reference = Play(script, "--attr-log");
  ASSERT_EQ(reference.status, 3) << reference.Dump();
  ASSERT_EQ(reference.screens.size(), keys.size() + 2) << "a wait per key, the last wait, the end";
  const int plotWait = 25;
  ASSERT_TRUE(Exists("e2e." + std::string("0025") + ".png")) << "the plot is on the screen at wait " << plotWait;

  const pid_t program = StartWindow(x.name());
  // A failure on the way leaves no program behind.
  struct Reaper {
    pid_t pid;
    ~Reaper() {
      if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
    }
  } reaper{program};
  Window w = 0;
  for (size_t i = 0; i <= keys.size(); ++i) {
    const int wait = static_cast<int>(i) + 1;
    SCOPED_TRACE("wait " + std::to_string(wait));
    const Expected e = wait == plotWait ? FromPng(Path("e2e.0025.png")) : FromLog(reference.screens[i]);
    ASSERT_EQ(AwaitScreen(d, w, e), "") << reference.screens[i].Rows(1, 25) << Read("window.out");
    if (wait == 1) {
      // Keys go to the window under the pointer.
      XWindowAttributes a;
      XGetWindowAttributes(d, w, &a);
      EXPECT_EQ(a.width, 1280) << "the text screen at twice its size fills a 1600 x 1200 display best";
      EXPECT_EQ(a.height, 800);
      XTestFakeMotionEvent(d, -1, a.x + a.width / 2, a.y + a.height / 2, CurrentTime);
      XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
      XFlush(d);
    }
    if (wait == plotWait) {
      Type(d, Named("PRTSCR", XK_Print));
      const auto deadline = Clock::now() + std::chrono::seconds(10);
      while (!Exists("SCREEN01.PNG") && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      EXPECT_EQ(Read("SCREEN01.PNG"), Read("e2e.0025.png")) << "PRTSCR writes the headless picture's bytes";
      XResizeWindow(d, w, 900, 700);
      XFlush(d);
      EXPECT_EQ(AwaitScreen(d, w, e, true), "") << "scaled smoothly to fill the resized window";
      XResizeWindow(d, w, 1280, 800);  // the screens that follow at the whole factor again
      XFlush(d);
      EXPECT_EQ(AwaitScreen(d, w, e), "") << "back at twice its size";
    }
    if (i < keys.size()) Type(d, keys[i]);
  }

  Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False), close = XInternAtom(d, "WM_DELETE_WINDOW", False);
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = protocols;
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(close);
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &ev);
  XFlush(d);
  EXPECT_EQ(AwaitExit(program), 0) << "closing the window is an orderly end\n" << Read("window.out");
  reaper.pid = -1;
  const std::string kept = Read("STOCK/RECOVER.CAN");
  EXPECT_NE(kept.find("256\r\n7\r\n\"Graphics\"\r\n"), std::string::npos) << "the canal edited on screen #2 is kept:\n"
                                                                          << kept;
}

#endif

}  // namespace
