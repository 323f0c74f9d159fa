// The bits of the frame after a transform and after a whole canal: a digest of every double, so
// that a change of the arithmetic (an operation order, a constant, a fused multiply-add) shows,
// however small. The digests were taken before the code was reorganised into its layers; a
// deliberate change of the arithmetic must update them and say why.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "canal/canal_file.h"
#include "driver/run.h"
#include "driver/session.h"
#include "frame/frame_fft.h"
#include "library/library_build.h"
#include "state/state.h"
#include "support/fresh_state.h"
#include "support/scratch_dir.h"
#include "support/screen_capture.h"

namespace {

// FNV-1a over the bytes of elements 0..n-1.
uint64_t Digest(const Array<double>& a, int n, uint64_t h = 1469598103934665603ull) {
  for (int i = 0; i < n; ++i) {
    double v = a(i);
    unsigned char b[8];
    std::memcpy(b, &v, 8);
    for (unsigned char c : b) h = (h ^ c) * 1099511628211ull;
  }
  return h;
}

class BitIdentity : public FreshState<BatchCapture> {};

TEST_F(BitIdentity, FrameTransformsKeepTheirBits) {
  struct Case {
    int n;  // 8192: radix 2, 4096: radix 4
    uint64_t forward, back;
  };
  const Case cases[] = {
      {8192, 0xd14a626d83a5a6f8ull, 0xe5cbc203766989c3ull},
      {4096, 0x7acc79abe713550cull, 0x1079a9011c50f8f0ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    S.N = c.n;
    S.dT = 1e-8;
    S.dF = 1 / (c.n * S.dT);
    S.A.Redim(0, c.n - 1);
    S.B.Redim(0, c.n - 1);
    for (int i = 0; i < c.n; ++i) {
      S.A(i) = std::sin(0.37 * i) + (i % 7) * 0.125;
      S.B(i) = std::cos(0.011 * i * i) - (i % 5) * 0.25;
    }
    S.Domain = "T";
    FFT(S.A, S.B);
    uint64_t forward = Digest(S.B, c.n, Digest(S.A, c.n));
    FFT(S.A, S.B);
    uint64_t back = Digest(S.B, c.n, Digest(S.A, c.n));
    EXPECT_EQ(forward, c.forward) << std::hex << forward;
    EXPECT_EQ(back, c.back) << std::hex << back;
  }
}

// Copies the shipped STOCK directory into the scratch working directory.
void CopyShippedStock() {
  std::filesystem::copy(std::string(TELVANOR_SOURCE_DIR) + "/share/STOCK", "STOCK",
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

TEST_F(BitIdentity, ShippedCanalsKeepTheirBits) {
  struct Case {
    const char* canal;
    uint64_t frame;
  };
  const Case cases[] = {
      {"QPSK", 0x3209e7b85317b1f4ull},
      {"QAM16", 0xc71168365189c4ddull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.canal);
    ScratchDir dir;
    CopyShippedStock();
    ResetState();
    BuildLibrary();
    S.TempPath = "";
    ASSERT_TRUE(LoadCanal(c.canal));
    ASSERT_TRUE(AllocateFrame());
    S.Pause = "NO";
    RunCanal("NO");
    uint64_t h = Digest(S.B, S.N, Digest(S.A, S.N));
    for (int k = 1; k <= 16; ++k)
      for (unsigned char ch : S.Result(k)) h = (h ^ ch) * 1099511628211ull;
    EXPECT_EQ(h, c.frame) << std::hex << h;
  }
}

}  // namespace
