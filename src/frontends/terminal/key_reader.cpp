/*
 * Reads the terminal on a thread of its own and hands finished keys to the program through a
 * queue. Run sleeps in poll() on a control pipe, the signal descriptor and the input, feeds bytes
 * to a KeyDecoder and pushes what it yields; it also raises the periodic tick. The queue, the wake
 * flag and the device-attributes text are shared under mutex_, and waiting callers sleep on
 * arrived_. The control pipe interrupts the poll when ticking is switched on or the reader is
 * destroyed.
 */
#include "frontends/terminal/key_reader.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>

namespace frontends {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

// Milliseconds from now to `t` for poll() and the waits: 0 when past.
int MillisecondsUntil(Clock::time_point t, Clock::time_point now) {
  // The cast cuts off fractions, so 10.4 ms left becomes 10 and then 11; without the extra one,
  // poll() would return early and the loop would spin until the deadline.
  auto ms = std::chrono::duration_cast<milliseconds>(t - now).count() + 1;  // never wake just before
  return ms < 0 ? 0 : static_cast<int>(ms);
}

}  // namespace

KeyReader::KeyReader(int inputFd, int signalFd, std::function<void(int)> onSignal)
    : inputFd_(inputFd), signalFd_(signalFd), onSignal_(std::move(onSignal)) {
  // Non-blocking, so the draining loop in Run ends once the pipe is empty. It must exist before
  // the thread starts, and poll() ignores the -1 left by a failure.
  if (pipe2(controlPipe_, O_CLOEXEC | O_NONBLOCK) != 0) controlPipe_[0] = controlPipe_[1] = -1;
  thread_ = std::thread([this] { Run(); });
}

KeyReader::~KeyReader() {
  // The flag is set before the byte is written, so the woken thread sees it. The pipe is closed
  // after the join because the thread still polls it until then.
  stopping_.store(true);
  if (controlPipe_[1] >= 0) {
    char b = 0;
    (void)!write(controlPipe_[1], &b, 1);
  }
  if (thread_.joinable()) thread_.join();
  for (int fd : controlPipe_)
    if (fd >= 0) close(fd);
}

void KeyReader::SetTicking(bool on) {
  // Only a change from off to on needs a wake-up; when switched off, the thread notices on its
  // next pass.
  if (ticking_.exchange(on) == on || !on) return;
  // The thread may be asleep without a timeout: it is woken to count the ticks again.
  char b = 0;
  if (controlPipe_[1] >= 0) (void)!write(controlPipe_[1], &b, 1);
}

bool KeyReader::PopLocked(platform::KeyEvent& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (keys_.empty()) return false;
  key = keys_.front();
  keys_.pop_front();
  hasKeys_.store(!keys_.empty(), std::memory_order_release);
  return true;
}

bool KeyReader::WaitPop(platform::KeyEvent& key, int timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Wake() ends the wait even with no key queued; the caller then gets false, as after a time-out.
  auto ready = [this] { return !keys_.empty() || woken_; };
  if (timeoutMs < 0)
    arrived_.wait(lock, ready);
  else
    arrived_.wait_for(lock, milliseconds(timeoutMs), ready);
  woken_ = false;
  if (keys_.empty()) return false;
  key = keys_.front();
  keys_.pop_front();
  hasKeys_.store(!keys_.empty(), std::memory_order_release);
  return true;
}

void KeyReader::WaitWake(int timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  // A new key also notifies arrived_, but it does not satisfy this test, so the wait goes on and
  // the key stays queued.
  auto ready = [this] { return woken_; };
  if (timeoutMs < 0)
    arrived_.wait(lock, ready);
  else
    arrived_.wait_for(lock, milliseconds(timeoutMs), ready);
  woken_ = false;
}

void KeyReader::Wake() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    woken_ = true;
  }
  arrived_.notify_all();
}

std::string KeyReader::WaitDeviceAttributes(int timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Returns at once if a reply came earlier, and an empty string if none comes in time.
  arrived_.wait_for(lock, milliseconds(timeoutMs), [this] { return !deviceAttributes_.empty(); });
  return deviceAttributes_;
}

void KeyReader::Push(const platform::KeyEvent& key) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    keys_.push_back(key);
    hasKeys_.store(true, std::memory_order_release);
  }
  // Raised after the key is queued, so nobody is alerted to a key that is not there yet.
  platform::attention.store(true, std::memory_order_release);
  arrived_.notify_all();
}

void KeyReader::Run() {
  KeyDecoder decoder;
  bool inputOpen = inputFd_ >= 0;
  bool ticked = true;  // ticking_ as last seen: ticks count from the moment they are on again
  Clock::time_point nextTick = Clock::now() + milliseconds(kTickMs);
  Clock::time_point lastByte = Clock::now();
  for (;;) {
    Clock::time_point now = Clock::now();
    bool ticking = ticking_.load();
    // After a pause nextTick may lie far in the past, which would fire a tick at once.
    if (ticking && !ticked) nextTick = now + milliseconds(kTickMs);
    ticked = ticking;
    // No timeout at all while the program waits and no lone ESC is pending.
    int timeout = -1;
    if (ticking) timeout = MillisecondsUntil(nextTick, now);
    if (decoder.HasPending()) {
      int esc = MillisecondsUntil(lastByte + milliseconds(kEscDelayMs), now);
      // The nearer deadline wins: a tick due in 40 ms and an ESC in 15 ms give 15.
      if (timeout < 0 || esc < timeout) timeout = esc;
    }
    // Once closed, the input is passed as -1, which poll() skips; otherwise its hang-up would end
    // every poll immediately.
    pollfd fds[3] = {{controlPipe_[0], POLLIN, 0}, {signalFd_, POLLIN, 0}, {inputOpen ? inputFd_ : -1, POLLIN, 0}};
    int n = poll(fds, 3, timeout);
    // An interrupted poll goes on with n = -1: the descriptor blocks are skipped, but the timers
    // below are still served.
    if (n < 0 && errno != EINTR) return;
    if (n > 0 && fds[0].revents) {
      char bytes[64];
      while (read(controlPipe_[0], bytes, sizeof bytes) > 0) {
      }
    }
    if (stopping_.load()) return;
    if (n > 0 && fds[1].revents & POLLIN) {
      unsigned char sigs[16];
      ssize_t r = read(signalFd_, sigs, sizeof sigs);
      // Each byte is one signal number, and the handler runs on this thread. A failed read gives
      // -1 and skips the loop.
      for (ssize_t i = 0; i < r; ++i)
        if (onSignal_) onSignal_(sigs[i]);
      if (r > 0) Wake();  // a waiting Wait redraws (after a resize)
    }
    if (n > 0 && fds[2].revents) {
      char bytes[256];
      ssize_t r = read(inputFd_, bytes, sizeof bytes);
      if (r > 0) {
        decoder.Feed(bytes, static_cast<size_t>(r));
        lastByte = Clock::now();
      } else if (r == 0 || (errno != EINTR && errno != EAGAIN)) {
        // Reached at end of file or on a lasting error. The loop keeps running for signals and
        // ticks.
        inputOpen = false;  // the terminal went away
        if (onSignal_) onSignal_(SIGHUP);
        Wake();
      }
    }
    now = Clock::now();
    // The clock is read again after the poll; bytes just fed have reset lastByte, so an ESC among
    // them gets its full delay.
    bool escTimedOut = decoder.HasPending() && now >= lastByte + milliseconds(kEscDelayMs);
    platform::KeyEvent key;
    while (decoder.Next(key, escTimedOut)) Push(key);
    if (!decoder.DeviceAttributes().empty()) {
      bool fresh;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // Waiters are notified when the text changes, not on every pass that still holds the old
        // reply.
        fresh = deviceAttributes_ != decoder.DeviceAttributes();
        deviceAttributes_ = decoder.DeviceAttributes();
      }
      if (fresh) arrived_.notify_all();
    }
    if (ticking && now >= nextTick) {
      tick_.store(true, std::memory_order_relaxed);
      platform::attention.store(true, std::memory_order_release);
      // Counted from now rather than from the missed deadline, so a late pass gives one tick, not
      // a burst.
      nextTick = now + milliseconds(kTickMs);
    }
  }
}

}  // namespace frontends
