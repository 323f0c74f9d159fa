#include "frontends/terminal/key_reader.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <mutex>
#include <vector>

namespace frontends {
namespace {

using platform::KeyEvent;

// Generous bound for the reader thread to hand over what was written; met at once normally.
constexpr int kPatienceMs = 5000;

class KeyReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(input_), 0);
    ASSERT_EQ(pipe(signals_), 0);
  }
  void TearDown() override {
    for (int fd : {input_[0], input_[1], signals_[0], signals_[1]})
      if (fd >= 0) close(fd);
  }
  void Type(const std::string& bytes) {
    ASSERT_EQ(write(input_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void Signal(int sig) {
    char b = static_cast<char>(sig);
    ASSERT_EQ(write(signals_[1], &b, 1), 1);
  }
  std::vector<int> Received() {
    std::lock_guard<std::mutex> lock(m_);
    return received_;
  }
  std::function<void(int)> Recorder() {
    return [this](int sig) {
      std::lock_guard<std::mutex> lock(m_);
      received_.push_back(sig);
    };
  }
  int input_[2] = {-1, -1};
  int signals_[2] = {-1, -1};
  std::mutex m_;
  std::vector<int> received_;
};

TEST_F(KeyReaderTest, TypedBytesArriveAsKeysInOrder) {
  KeyReader reader(input_[0], -1, nullptr);
  KeyEvent k;
  EXPECT_FALSE(reader.Pop(k));
  Type("a\x1b[6~\xc3\xa9\r");
  const KeyEvent expected[] = {{'a', 0}, {0, platform::kPgDn}, {0x82, 0}, {13, 0}};
  for (const KeyEvent& e : expected) {
    ASSERT_TRUE(reader.WaitPop(k, kPatienceMs));
    EXPECT_EQ(k, e);
  }
  EXPECT_FALSE(reader.Pop(k));
}

TEST_F(KeyReaderTest, SignalsReachTheCallbackAndWakeTheWaiter) {
  KeyReader reader(input_[0], signals_[0], Recorder());
  Signal(SIGWINCH);
  KeyEvent k;
  EXPECT_FALSE(reader.WaitPop(k, kPatienceMs));  // woken without a key
  Signal(SIGTERM);
  reader.WaitPop(k, kPatienceMs);
  EXPECT_EQ(Received(), (std::vector<int>{SIGWINCH, SIGTERM}));
}

TEST_F(KeyReaderTest, InputThatEndsIsReportedAsHangUp) {
  KeyReader reader(input_[0], signals_[0], Recorder());
  close(input_[1]);
  input_[1] = -1;
  KeyEvent k;
  reader.WaitPop(k, kPatienceMs);
  EXPECT_EQ(Received(), std::vector<int>{SIGHUP});
}

// While the program waits the reader has no timer but the lone-ESC delay: an ESC typed alone
// still arrives, and a wait without limit ends with the key.
TEST_F(KeyReaderTest, WithoutTicksALoneEscStillArrives) {
  KeyReader reader(input_[0], -1, nullptr);
  reader.SetTicking(false);
  Type("\x1b");
  KeyEvent k;
  ASSERT_TRUE(reader.WaitPop(k, -1));
  EXPECT_EQ(k, (KeyEvent{27, 0}));
  Type("\x1b[A");
  ASSERT_TRUE(reader.WaitPop(k, -1));
  EXPECT_EQ(k, (KeyEvent{0, platform::kUp}));
}

// Ticks come while the program computes, also after a wait that had them off.
TEST_F(KeyReaderTest, TicksComeBackWhenTickingIsOnAgain) {
  KeyReader reader(input_[0], -1, nullptr);
  reader.SetTicking(false);
  KeyEvent k;
  Type("x");
  ASSERT_TRUE(reader.WaitPop(k, kPatienceMs));  // the reader has gone round its loop without ticks
  reader.TickDue();
  reader.SetTicking(true);
  bool ticked = false;
  for (int waited = 0; !ticked && waited < kPatienceMs; waited += KeyReader::kTickMs) {
    reader.WaitWake(KeyReader::kTickMs);
    ticked = reader.TickDue();
  }
  EXPECT_TRUE(ticked);
}

// A wait for a time ends when woken (a resize, a signal) and leaves the keys typed meanwhile.
TEST_F(KeyReaderTest, AWaitForWakeLeavesTheKeysQueued) {
  KeyReader reader(input_[0], signals_[0], Recorder());
  Type("q");
  KeyEvent k;
  ASSERT_TRUE(reader.WaitPop(k, kPatienceMs));
  Type("z");
  Signal(SIGWINCH);
  reader.WaitWake(-1);
  ASSERT_TRUE(reader.WaitPop(k, kPatienceMs));
  EXPECT_EQ(k, (KeyEvent{'z', 0}));
}

TEST_F(KeyReaderTest, DeviceAttributesReplyIsNoKey) {
  KeyReader reader(input_[0], -1, nullptr);
  Type("\x1b[?62;4;22c");
  EXPECT_EQ(reader.WaitDeviceAttributes(kPatienceMs), "62;4;22");
  KeyEvent k;
  EXPECT_FALSE(reader.Pop(k));
}

}  // namespace
}  // namespace frontends
