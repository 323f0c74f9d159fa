// What every shipped canal shows and writes in batch, against what an earlier build of the program
// showed and wrote: the screens on standard output, the messages on standard error and the exit
// status byte for byte, each plot picture pixel for pixel (decoded, so that its compression may
// change), and STOCK/MODULE.TXT. The records live in tests/e2e/recorded/; a change that alters one
// of these outputs on purpose records them again in the same commit
// (TELVANOR_RECORD_OUTPUTS=1 build/telvanor_tests --gtest_filter='RecordedOutputs.*') and says why.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e/e2e_fixture.h"
#include "support/png_decode.h"

namespace {

namespace fs = std::filesystem;

const std::string kRecorded = TELVANOR_SOURCE_DIR "/tests/e2e/recorded/";

bool Recording() { return std::getenv("TELVANOR_RECORD_OUTPUTS") != nullptr; }

std::vector<std::string> ShippedCanals() {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(TELVANOR_SOURCE_DIR "/share/STOCK"))
    if (e.path().extension() == ".CAN") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

// FNV-1a of the decoded pixels, with the picture's size: "POS06.png 640x344 1a2b...".
std::string PictureLine(const fs::path& png) {
  const DecodedPng d = DecodePngFile(png.string());
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : d.rgb) h = (h ^ b) * 1099511628211ull;
  std::ostringstream line;
  line << png.filename().string() << ' ' << (d.ok ? "" : "undecodable ") << d.width << 'x' << d.height << ' '
       << std::hex << h << '\n';
  return line.str();
}

class RecordedOutputs : public e2e::Session {
 protected:
  // Compares `actual` with the record `name`, or writes it when recording.
  void Check(const std::string& name, const std::string& actual) {
    const std::string path = kRecorded + name;
    if (Recording()) {
      fs::create_directories(kRecorded);
      std::ofstream(path, std::ios::binary | std::ios::trunc) << actual;
      return;
    }
    ASSERT_TRUE(fs::exists(path)) << "no record " << path;
    const std::string expected = e2e::ReadFile(path);
    if (actual == expected) return;
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    const size_t from = at < 200 ? 0 : at - 200;
    ADD_FAILURE() << name << " differs from its record at byte " << at << " (" << actual.size() << " bytes, "
                  << expected.size() << " recorded)\nnow:\n"
                  << actual.substr(from, 400) << "\nrecorded:\n"
                  << expected.substr(from, 400);
  }
};

TEST_F(RecordedOutputs, EveryShippedCanalInBatch) {
  for (const std::string& name : ShippedCanals()) {
    SCOPED_TRACE(name);
    const fs::path plots = Path("plots-" + name);
    const e2e::Outcome o = Run("--run " + name + " --png-dir plots-" + name);
    std::string pictures;
    if (fs::exists(plots)) {
      std::vector<fs::path> pngs;
      for (const fs::directory_entry& e : fs::directory_iterator(plots))
        if (e.path().extension() == ".png") pngs.push_back(e.path());
      std::sort(pngs.begin(), pngs.end());
      for (const fs::path& p : pngs) pictures += PictureLine(p);
    }
    Check(name + ".out", o.out);
    Check(name + ".err", "status " + std::to_string(o.status) + "\n" + o.err);
    Check(name + ".pictures", pictures);
  }
}

TEST_F(RecordedOutputs, ModuleList) {
  const e2e::Outcome o = Run("0");
  EXPECT_EQ(o.status, 0) << o.err;
  Check("MODULE.TXT", Read("STOCK/MODULE.TXT"));
}

}  // namespace
