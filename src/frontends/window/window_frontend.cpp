/*
 * Keeps an SDL window in step with the virtual PC's screen and turns its events into PC keys.
 * Poll, Wait and Sleep share one cycle: Pump hands pending events to Handle, which queues keys and
 * sets flags, CheckEnd throws if the end was asked for, and Draw repaints if the picture differs
 * from shown_. Waits are cut into steps by NextChange so that blinking and the title note go on.
 * Start creates the window and timer these rely on; Stop releases them.
 */
#include "frontends/window/window_frontend.h"

#include <algorithm>

#include "frontends/scaled_picture.h"
#include "frontends/screen_png.h"
#include "frontends/time_of_day.h"
#include "frontends/window/window_keys.h"
#include "platform/framebuffer.h"
#include "platform/screen_image.h"
#include "platform/text_screen.h"

namespace frontends {

namespace {

constexpr const char* kTitle = "TELVANOR";
constexpr uint32_t kTickMs = 20;     // the polls of a computation look at the window this often
constexpr uint32_t kBlinkMs = 229;   // blinking text: 16 frames of a 70 Hz monitor on, 16 off
constexpr uint32_t kCursorMs = 114;  // the cursor blinks twice as fast
constexpr uint32_t kLongestWaitMs = 100;
constexpr uint64_t kNoteMs = 3000;
constexpr size_t kNoteWidth = 100;
constexpr int kTextWidth = 640, kTextHeight = 400;  // the text screen in pixels

// Runs on SDL's timer thread: the next poll of a computation pumps the window's events.
Uint32 Tick(Uint32 interval, void*) {
  // Only an atomic flag is touched here, because SDL's event and window calls belong to the thread
  // that opened the window.
  platform::attention.store(true, std::memory_order_relaxed);
  return interval;
}

bool HasBlinking(const platform::TextScreen& t) {
  for (int r = 1; r <= t.Rows(); ++r)
    for (int c = 1; c <= platform::TextScreen::kCols; ++c)
      if (t.At(r, c).fg >= 16) return true;
  return false;
}

// Milliseconds to the next multiple of `period`.
uint32_t ToNextPhase(uint64_t now, uint32_t period) { return period - static_cast<uint32_t>(now % period); }

}  // namespace

// Both records must be valid, so a fresh Shown differs even from itself and cannot suppress a
// draw.
bool WindowFrontend::Shown::operator==(const Shown& o) const {
  return valid && o.valid && text == o.text && graphics == o.graphics && mode == o.mode && cursorRow == o.cursorRow &&
         cursorCol == o.cursorCol && width == o.width && height == o.height && blinkHidden == o.blinkHidden &&
         cursorShown == o.cursorShown;
}

bool WindowFrontend::Start(std::string& error) {
  if (started_) return true;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the signals are main()'s (EndSignals)
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  // The text screen at the largest whole factor that leaves a tenth of the display free.
  int scale = 1;
  SDL_Rect usable;
  // A usable area of 1920 x 1040 leaves 1728 x 936, which holds 640 x 400 twice: the window opens
  // at 1280 x 800. Without bounds the factor stays 1.
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
    scale = FitPicture(kTextWidth, kTextHeight, usable.w * 9 / 10, usable.h * 9 / 10).scale;
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kTextWidth * scale,
                             kTextHeight * scale, SDL_WINDOW_RESIZABLE);
  if (!window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    SDL_Quit();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kTextWidth / 2, kTextHeight / 2);
  SDL_StartTextInput();
  timer_ = SDL_AddTimer(kTickMs, Tick, nullptr);
  started_ = true;
  closed_ = false;
  Draw(true);
  return true;
}

// SDL_Quit comes last because the releases before it need SDL still running. The started_ test
// makes the destructor's call after an explicit Stop do nothing.
void WindowFrontend::Stop() {
  if (!started_) return;
  started_ = false;
  if (timer_) SDL_RemoveTimer(timer_);
  timer_ = 0;
  tone_.Close();
  if (canvas_) SDL_FreeSurface(canvas_);
  canvas_ = nullptr;
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  SDL_Quit();
}

void WindowFrontend::CheckEnd() const {
  // A signal is looked at first, so it decides the exception when the window was closed too.
  // closed_ stays set until the next Start.
  platform::EndIfRequested();
  if (closed_) throw platform::WindowClosed{};
}

void WindowFrontend::Pump() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e);
}

void WindowFrontend::Handle(const SDL_Event& e) {
  platform::KeyEvent key;
  switch (e.type) {
    case SDL_QUIT:
      // Only noted here: CheckEnd throws once the queue is drained, not in the middle of Pump.
      closed_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        closed_ = true;
        SDL_HideWindow(window_);
      } else {
        dirty_ = true;  // resized, exposed, restored: paint again
      }
      break;
    case SDL_KEYDOWN:
      if (IsScreenShotKey(e.key.keysym.sym)) {
        if (!e.key.repeat) SaveScreenShot();
      } else if (KeyOfPress(e.key.keysym.sym, e.key.keysym.mod, key)) {
        // A press that types text gets false from KeyOfPress and comes as SDL_TEXTINPUT instead,
        // so it is queued once.
        keys_.push_back(key);
      }
      break;
    case SDL_TEXTINPUT:
      for (const platform::KeyEvent& k : KeysOfText(e.text.text)) keys_.push_back(k);
      break;
    default:
      break;
  }
}

bool WindowFrontend::Poll(platform::KeyEvent& key) {
  // A tick that arrives during the calls below raises the flag again; lowering it after them could
  // lose that tick.
  platform::attention.store(false, std::memory_order_relaxed);  // lowered before looking
  Pump();
  CheckEnd();
  Draw(false);
  if (keys_.empty()) return false;
  key = keys_.front();
  keys_.pop_front();
  // One key is handed out per call; keys left over raise the flag so that they need not wait for a
  // tick.
  if (!keys_.empty()) platform::attention.store(true, std::memory_order_relaxed);
  return true;
}

platform::KeyEvent WindowFrontend::Wait() {
  for (;;) {
    Pump();
    CheckEnd();
    if (!keys_.empty()) {
      platform::KeyEvent key = keys_.front();
      keys_.pop_front();
      return key;
    }
    Draw(false);
    SDL_Event e;
    // The call takes the event off SDL's queue, so it must be handled here or the next Pump would
    // miss it.
    if (SDL_WaitEventTimeout(&e, static_cast<int>(NextChange()))) Handle(e);
  }
}

void WindowFrontend::Sleep(double seconds) {
  // Negative times count as 0, which still pumps and draws once. Keys that come meanwhile stay in
  // keys_ for a later Poll or Wait.
  const uint64_t end = SDL_GetTicks64() + static_cast<uint64_t>(std::max(0.0, seconds) * 1000);
  for (;;) {
    Pump();
    CheckEnd();
    Draw(false);
    const uint64_t now = SDL_GetTicks64();
    if (now >= end) return;
    SDL_Event e;
    const auto wait = static_cast<int>(std::min<uint64_t>(end - now, NextChange()));
    if (SDL_WaitEventTimeout(&e, wait)) Handle(e);
  }
}

void WindowFrontend::Tone(int hertz, double ticks) {
  if (!started_) return;
  // At 18.2 timer ticks a second, 9.1 ticks last half a second.
  if (!tone_.Play(hertz, ticks / 18.2)) SDL_FlashWindow(window_, SDL_FLASH_BRIEFLY);
}

double WindowFrontend::Seconds() { return TimeOfDaySeconds(); }

void WindowFrontend::SaveScreenShot() {
  note_ = SaveNextScreenPng(kNoteWidth);
  noteUntil_ = SDL_GetTicks64() + kNoteMs;
  SDL_SetWindowTitle(window_, (std::string(kTitle) + " - " + note_).c_str());
}

uint32_t WindowFrontend::NextChange() const {
  const uint64_t now = SDL_GetTicks64();
  uint32_t wait = kLongestWaitMs;
  if (!platform::Graphics().IsGraphics()) {
    const platform::TextScreen& t = platform::Text();
    // At 500 ms the cursor changes in 114 - 500 % 114 = 70 ms and blinking text in 229 - 500 % 229
    // = 187 ms, so the wait becomes 70.
    if (t.CursorVisible()) wait = std::min(wait, ToNextPhase(now, kCursorMs));
    if (HasBlinking(t)) wait = std::min(wait, ToNextPhase(now, kBlinkMs));
  }
  if (!note_.empty()) wait = std::min<uint64_t>(wait, noteUntil_ > now ? noteUntil_ - now : 1);
  return std::max<uint32_t>(wait, 1);
}

void WindowFrontend::Draw(bool force) {
  if (!started_) return;
  const uint64_t now = SDL_GetTicks64();
  if (!note_.empty() && now >= noteUntil_) {
    note_.clear();
    SDL_SetWindowTitle(window_, kTitle);
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  const platform::TextScreen& t = platform::Text();
  const platform::Framebuffer& fb = platform::Graphics();
  platform::ScreenLook look;
  if (!fb.IsGraphics()) {
    // Odd phases hide the text: at 250 ms, 250 / 229 = 1. Without the HasBlinking test a screen
    // with no such text would be repainted at every phase.
    look.blinkHidden = (now / kBlinkMs) % 2 == 1 && HasBlinking(t);
    look.cursorShown = (now / kCursorMs) % 2 == 0 && t.CursorVisible();
  }
  Shown s;
  s.text = t.Version();
  s.graphics = fb.Version();
  s.mode = fb.Mode();
  s.cursorRow = t.CursorRow();
  s.cursorCol = t.CursorCol();
  s.width = surface->w;
  s.height = surface->h;
  s.blinkHidden = look.blinkHidden;
  s.cursorShown = look.cursorShown;
  s.valid = true;
  if (!force && !dirty_ && s == shown_) return;
  if (!canvas_ || canvas_->w != surface->w || canvas_->h != surface->h) {
    if (canvas_) SDL_FreeSurface(canvas_);
    canvas_ = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888);
    if (!canvas_) return;
  }
  const platform::IndexedImage img = platform::ComposeScreen(fb, t, look);
  uint32_t palette[16];
  for (size_t c = 0; c < 16; ++c)
    palette[c] = SDL_MapRGB(canvas_->format, platform::kPalette[c].r, platform::kPalette[c].g, platform::kPalette[c].b);
  if (SDL_MUSTLOCK(canvas_)) SDL_LockSurface(canvas_);
  PaintScaled(img, scale_, palette, static_cast<uint32_t*>(canvas_->pixels), canvas_->w, canvas_->h,
              canvas_->pitch / 4);
  if (SDL_MUSTLOCK(canvas_)) SDL_UnlockSurface(canvas_);
  SDL_BlitSurface(canvas_, nullptr, surface, nullptr);
  SDL_UpdateWindowSurface(window_);
  // Recorded only after painting, so a draw that gave up for want of a surface is tried again.
  shown_ = s;
  dirty_ = false;
}

}  // namespace frontends
