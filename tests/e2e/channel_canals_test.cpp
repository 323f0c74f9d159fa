// The example canals of the channel modules run in batch: the TWT at three back-offs, the two
// rays channel and the limiter, each module under its heading, with the figures their curves give.
#include <cmath>

#include "e2e/batch_figures.h"
#include "e2e/e2e_fixture.h"
#include "support/saleh_tube.h"

namespace {

using e2e::AtTenToMinusFour;
using e2e::Degradation;
using e2e::Fixed;
using e2e::LastBer;
using e2e::Outcome;

const double kPiExact = std::acos(-1.0);

class ChannelCanals : public e2e::Session {
 protected:
  // Runs canal `name` in batch; every position of `titles` must come under its heading.
  Outcome RunCanal(const std::string& name, const std::vector<std::string>& titles) {
    Outcome o = Run("--run " + name);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    for (size_t p = 0; p < titles.size(); ++p)
      EXPECT_NE(o.out.find("--- Position " + std::to_string(p + 1) + ": " + titles[p] + " ---"), std::string::npos)
          << titles[p] << "\n"
          << o.out;
    return o;
  }
};

TEST_F(ChannelCanals, SixteenQamThroughTheTubeIsBestNearFourDecibelsOfBackoff) {
  const std::vector<std::string> titles = {"Digital modulator",    "Raised cosine filter",  "TWT",
                                           "Raised cosine filter", "Coherent demodulation", "Bit Error Rate"};
  double ber[3];
  Degradation loss[3];
  const int backoffs[3] = {0, 4, 10};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(backoffs[k]);
    Outcome o = RunCanal("Q16TWT" + std::to_string(backoffs[k]), titles);
    // Saleh's tube relative to saturation: a carrier at -att dB comes out at 2u / (1 + u^2).
    const double backoff = -SalehDb(-backoffs[k]) + 0.0;  // no "-0.00"
    EXPECT_NE(o.out.find("Monocarrier output backoff, if Pe = 0 dB :" + Fixed(backoff, 7, 2) + " dB"),
              std::string::npos)
        << o.out;
    EXPECT_NE(o.out.find("Calculated output backoff "), std::string::npos);
    ber[k] = LastBer(o.out);
    EXPECT_GT(ber[k], 0);
    loss[k] = AtTenToMinusFour(o.out);
    EXPECT_GT(loss[k].total, 0) << o.out;
    EXPECT_NEAR(loss[k].total, loss[k].level + loss[k].distortion, 0.011);
  }
  EXPECT_LT(ber[1], ber[0]) << "saturation distorts more";
  EXPECT_LT(ber[1], ber[2]) << "a large back-off gives up more level";
  EXPECT_LT(loss[1].total, loss[0].total);
  EXPECT_LT(loss[1].total, loss[2].total);
  EXPECT_GT(loss[0].distortion, loss[2].distortion);
  EXPECT_GT(loss[2].level, loss[2].distortion) << "nearly linear: the loss is the level given up";
}

TEST_F(ChannelCanals, FourPskThroughTheTwoRaysChannelShowsItsGroupDelay) {
  Outcome o = RunCanal("QPSK2RAY", {"Digital modulator", "Raised cosine filter", "Two rays model",
                                    "Raised cosine filter", "Coherent demodulation", "Bit Error Rate"});
  // S = 10 dB, tau = 6.3 ns, notch at 0, over the symbol band of 100 MBauds.
  const double rho = 1 - std::pow(10.0, -0.5), x = 2 * kPiExact * 50e6 * 6.3e-9;
  const double phase = std::atan2(rho * std::sin(x), 1 - rho * std::cos(x));
  const double gd = -2 * phase / (2 * kPiExact * 100e6);
  EXPECT_NE(o.out.find("Group delay" + std::string(22, ' ') + Fixed(gd * 1e9, 9, 3) + " ns"), std::string::npos)
      << o.out;
  EXPECT_GT(LastBer(o.out), 1e-4) << "the notch degrades the link";
  const Degradation loss = AtTenToMinusFour(o.out);
  EXPECT_GT(loss.distortion, 3 * loss.level) << "intersymbol interference, not level";
}

TEST_F(ChannelCanals, FourPskThroughTheLimiterIsDemodulated) {
  Outcome o = RunCanal("QPSKLIM", {"Digital modulator", "Raised cosine filter", "Limiter", "Raised cosine filter",
                                   "Coherent demodulation", "Bit Error Rate"});
  EXPECT_GT(LastBer(o.out), 1e-4);
  EXPECT_LT(LastBer(o.out), 1e-2);
}

}  // namespace
