// The example canals of the signal-shaping modules, run in batch: every position runs and the
// receiver measures what the filters of the canal make of the link.
#include <cmath>
#include <string>

#include "e2e/e2e_fixture.h"

namespace {

using e2e::Outcome;

// The number after `label` in the last line of `out` holding it, NaN when there is none.
double LastValueAfter(const std::string& out, const std::string& label) {
  size_t at = out.rfind(label);
  if (at == std::string::npos) return std::nan("");
  return std::stod(out.substr(at + label.size()));
}

class FilterCanalsSession : public e2e::Session {
 protected:
  Outcome RunCanal(const std::string& name, int positions) {
    Outcome o = Run("--run " + name);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    for (int p = 1; p <= positions; ++p)
      EXPECT_NE(o.out.find("--- Position " + std::to_string(p) + ": "), std::string::npos) << p << o.out;
    return o;
  }
};

TEST_F(FilterCanalsSession, QuantizedTransversalTransmitFilterCostsNothingMeasurable) {
  Outcome tf = RunCanal("QAM16TF", 5);
  EXPECT_NE(tf.out.find("Coeff. quantized with 8  bits"), std::string::npos) << tf.out;
  // The noise bandwidth is the receiver's square root raised cosine: its power response, a full
  // raised cosine, integrates to the symbol rate.
  EXPECT_NEAR(LastValueAfter(tf.out, "Noise bandwidth ="), 10.0, 5e-4);
  // The same link with a raised-cosine transmit filter, the same noise: the same error rate to a
  // few percent.
  Outcome rc = RunCanal("QAM16", 5);
  double ber = LastValueAfter(tf.out, "BER ="), reference = LastValueAfter(rc.out, "BER =");
  EXPECT_NEAR(ber / reference, 1, 0.1) << ber << " against " << reference;
}

TEST_F(FilterCanalsSession, GaussianReceiverCountsItsNoiseBandwidth) {
  Outcome o = RunCanal("QPSKGAUS", 4);
  // |H|^2 = exp(-ln 2 (f / b)^2), b = 5 MHz, integrates to b sqrt(pi / ln 2).
  EXPECT_NEAR(LastValueAfter(o.out, "Noise bandwidth ="), 5 * std::sqrt(std::acos(-1.0) / std::log(2.0)), 5e-4);
  // The interference of the Gaussian receiver costs error rate: more than the matched filter's 1E-4.
  double ber = LastValueAfter(o.out, "BER =");
  EXPECT_GT(ber, 1.2e-4);
  EXPECT_LT(ber, 1e-3);
}

TEST_F(FilterCanalsSession, PreThenDeemphasisLeavesTheLinkAsItWas) {
  Outcome o = RunCanal("PREDEEM", 6);
  EXPECT_NE(o.out.find("preemph. network"), std::string::npos);
  EXPECT_NE(o.out.find("deemph. network"), std::string::npos);
  EXPECT_NE(o.out.find("Fine tuning of Phase and Gain:                RMS error  0.00 %"), std::string::npos) << o.out;
  // The theoretical C/N of BER 1E-4 in the Nyquist bandwidth: the received signal gives 1E-4 back.
  EXPECT_NEAR(LastValueAfter(o.out, "BER =") / 1e-4, 1, 0.01);
  EXPECT_TRUE(Exists("plots/POS04.png"));
}

}  // namespace
