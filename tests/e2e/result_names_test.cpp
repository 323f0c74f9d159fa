// Every result a shipped canal publishes has the name its module's results page gives it.
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"

namespace {

class ResultNames : public e2e::Session {};

TEST_F(ResultNames, EveryResultOfEveryShippedCanalIsNamed) {
  std::vector<std::string> canals;
  for (const auto& e : std::filesystem::directory_iterator(TELVANOR_SOURCE_DIR "/share/STOCK"))
    if (e.path().extension() == ".CAN") canals.push_back(e.path().stem().string());
  std::sort(canals.begin(), canals.end());
  // An empty folder would let the loop below pass without checking one name, so the list must hold
  // at least one canal.
  ASSERT_FALSE(canals.empty());
  std::set<std::string> modules;
  for (const std::string& canal : canals) {
    SCOPED_TRACE(canal);
    Run("--run " + canal + " --no-png --results r.csv");
    const std::vector<std::string> rows = e2e::CrLfLines(Read("r.csv"));
    for (size_t i = 1; i < rows.size(); ++i) {
      if (rows[i].empty()) continue;
      // "Pass","Position","Module","Result","Name","Value": the name is the fifth field, quoted.
      const size_t module = rows[i].find('"'), moduleEnd = rows[i].find('"', module + 1);
      // Only the text fields are quoted, so the first quote opens the module. In
      // 1,5,"TWT",2,"Gain",3 the quotes stand at 4 and 8, the search from 10 finds the comma after
      // the result number at 11, and that comma opens the name field.
      const size_t name = rows[i].find(",\"", rows[i].find(',', moduleEnd + 2));
      ASSERT_NE(name, std::string::npos) << rows[i];
      // The index points at the comma before the name, so four characters are enough to recognise
      // an empty one.
      EXPECT_NE(rows[i].compare(name, 4, ",\"\","), 0) << "a result without a name: " << rows[i];
      modules.insert(rows[i].substr(module + 1, moduleEnd - module - 1));
    }
  }
  EXPECT_EQ(modules, (std::set<std::string>{"Auto-adaptative equalizer", "Bit Error Rate", "Coherent demodulation",
                                            "Differential demodulation", "Spectral density", "TWT"}))
      << "every module that publishes results is run by a shipped canal";
}

}  // namespace
