// The shipped canals of interference and frequency modulation run in batch from start to end.
#include "e2e/e2e_fixture.h"

namespace {

using e2e::Outcome;

// Each canal gets its own batch run, which must exit with status 0 and an empty standard error;
// its expected texts are then searched for one after another in standard output, from a position
// that only moves forward.
class InterferenceExamples : public e2e::Session {};

TEST_F(InterferenceExamples, RunToTheEndAndShowTheirMeasure) {
  struct Case {
    const char* canal;
    std::vector<std::string> shown;  // in this order in the batch output
  };
  // The spacing inside the table rows is part of the match. In FM4AM the second slope is the
  // reciprocal of the first: 1 / 3.75 = .2666666666666667.
  const Case kCases[] = {
      {"QAM16ACI",
       {"--- Position 3: Interferences ---", "Two adjacent channels at -20 and +20 MHz",
        "              -20.00000               10.00000                0.00000",
        "               20.00000               10.00000                0.00000",
        "--- Position 5: Coherent demodulation", "BER = "}},
      {"IRFRX",
       {"Signal spectrum shifted by 20 MHz", "Computing the power of the shifted signal at the receiver output",
        "--- Position 4: Raised cosine filter ---", "Computing the power of the un-shifted signal", "IRF =  "}},
      {"FM4AM",
       {"Pente =  3.75  MHz/Volt", "re-writing the set of transmitted symbols", "Slope =  .2666666666666667  Volt/MHz",
        "--- Position 4: Graphics ---"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.canal);
    Outcome o = Run(std::string("--run ") + c.canal);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    size_t at = 0;
    for (const std::string& text : c.shown) {
      const size_t found = o.out.find(text, at);
      // Must stop the test here: npos plus the text's length would wrap round to a small offset,
      // and the order would no longer be checked.
      ASSERT_NE(found, std::string::npos) << text << "\n" << o.out;
      // Resuming past the match keeps one piece of output from satisfying two entries.
      at = found + text.size();
    }
  }
}

}  // namespace
