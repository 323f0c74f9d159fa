// The curve generator run from outside: its tables follow the model formulas at every row, the
// shipped tables are what their recorded commands make, and what the modules would misread is
// refused.
#include <stdlib.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each test runs the generator as a separate process through the shell and compares the table it
// writes with values worked out again here from the model formulas, or with the bytes of a shipped
// file. The fixture gives a test its own scratch directory; Run leaves the program's output there
// in out.txt and err.txt, and Make passes that output on to ParseTable. Every Run overwrites both
// files, so Out and Err must be read before the next one. The helpers that return values note
// failures without stopping, and the tests then assert the row count before they index rows.
const double kPiExact = std::acos(-1.0);
// Six decimals leave an error of at most half a unit in the last place, 5e-7; the small excess
// allows for rounding in the subtraction itself.
const double kSixDecimals = 5.0000001e-7;  // the rounding of the written numbers

struct Table {
  std::string title;
  std::vector<std::string> comment;  // the 24 lines after the title
  std::vector<std::vector<double>> rows;
};

// Binary mode keeps the CR of each line end, which ParseTable checks and the byte comparisons
// need. A file that cannot be opened gives an empty string.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Parses a table as the program's reader takes it (CR LF lines, three numbers per row).
Table ParseTable(const std::string& text) {
  Table t;
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  // getline takes off the LF alone, so a proper line still ends in CR here.
  while (std::getline(in, line)) {
    EXPECT_FALSE(line.empty() || line.back() != '\r') << "CR LF line ends: " << line;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  // The title, 24 comment lines and the count make 26 lines. An ASSERT cannot be used in a
  // function that returns a value, so the failure is added by hand and an empty table goes back.
  if (lines.size() < 26) {
    ADD_FAILURE() << "too short";
    return t;
  }
  t.title = lines[0];
  t.comment.assign(lines.begin() + 1, lines.begin() + 25);
  // stoul throws when the line does not start with a number.
  const size_t n = std::stoul(lines[25]);
  // Holds for exactly n rows with nothing after them; a missing row or a trailing blank line
  // fails.
  EXPECT_EQ(lines.size(), 26 + n);
  for (size_t i = 26; i < lines.size(); ++i) {
    std::vector<double> row;
    // A copy is changed, so the failure message below can still show the line as written.
    std::string text2 = lines[i];
    for (char& c : text2)
      if (c == ',') c = ' ';
    std::istringstream values(text2);
    double v;
    while (values >> v) row.push_back(v);
    EXPECT_EQ(row.size(), 3u) << lines[i];
    t.rows.push_back(row);
  }
  return t;
}

class CurvesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp needs the six X at the end and writes the chosen name over them, so the buffer must
    // be writable and holds the real path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "telvanor-curves-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // Set after the assertion: if no directory was made, dir_ stays empty and TearDown has no path
    // to remove.
    dir_ = pattern;
  }
  void TearDown() override {
    // With an error code, a removal that fails does not throw out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // Runs the generator with `args` (quoted for the shell) in the scratch directory; the exit status.
  int Run(const std::string& args) {
    // The cd makes relative names in args, and both output files, land in the scratch directory;
    // the && keeps the generator from running elsewhere if the cd fails.
    const std::string cmd = "cd '" + dir_.string() + "' && '" TELVANOR_CURVES "' " + args + " >out.txt 2>err.txt";
    const int raw = std::system(cmd.c_str());
    // system returns a wait status, not an exit code. -1 equals no exit code, so a shell that did
    // not exit normally fails every status check.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  // The table written to standard output by a run that must succeed.
  Table Make(const std::string& args) {
    EXPECT_EQ(Run(args), 0) << Err();
    return ParseTable(Out());
  }
  std::string Out() const { return ReadFile(dir_ / "out.txt"); }
  std::string Err() const { return ReadFile(dir_ / "err.txt"); }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  std::filesystem::path dir_;
};

// Saleh's model with both axes relative to saturation: input u (amplitude over the saturating
// input), output 2u / (1 + u^2), phase ap r^2 / (1 + bp r^2) with r = u / sqrt(ba).
void Saleh(double inputDb, double aa, double ba, double ap, double bp, double& y, double& phiDeg) {
  // The amplitude aa r / (1 + ba r^2) peaks at r = 1 / sqrt(ba), so 0 dB must map to that r. The
  // divisor is 20 because the dB are of an amplitude.
  double r = std::pow(10.0, inputDb / 20) / std::sqrt(ba);
  // The peak value is aa / (2 sqrt(ba)), so aa cancels in the ratio. At -10 dB, u = 0.3162 and 2u
  // / (1 + u^2) = 0.575, which is -4.807 dB.
  double a = aa * r / (1 + ba * r * r), saturated = aa / (2 * std::sqrt(ba));
  y = 20 * std::log10(a / saturated);
  phiDeg = ap * r * r / (1 + bp * r * r) * 180 / kPiExact;
}

TEST_F(CurvesTest, TheShippedTablesAreWhatTheirRecordedCommandsMake) {
  int tables = 0;
  for (const auto& e : std::filesystem::directory_iterator(TELVANOR_SOURCE_DIR "/share/STOCK")) {
    const std::string ext = e.path().extension().string();
    // Other files in the directory carry no recorded command and are passed over.
    if (ext != ".TWT" && ext != ".FIL") continue;
    SCOPED_TRACE(e.path().filename().string());
    ++tables;
    const std::string shipped = ReadFile(e.path());
    Table t = ParseTable(shipped);
    // The comment ends with "Command:" and the command line.
    size_t at = 0;
    while (at < t.comment.size() && t.comment[at] != "Command:") ++at;
    // Fails both when "Command:" is absent and when it is the last comment line, with no command
    // after it.
    ASSERT_LT(at + 1, t.comment.size());
    const std::string command = t.comment[at + 1];
    // rfind from position 0 can match at the start alone, so this is a prefix test.
    ASSERT_EQ(command.rfind("telvanor-curves ", 0), 0u) << command;
    // 16 is the length of "telvanor-curves " with its space; what remains are the arguments,
    // already quoted for the shell.
    ASSERT_EQ(Run(command.substr(16) + " -o again"), 0) << Err();
    EXPECT_EQ(ReadFile(dir_ / "again"), shipped) << "made again by: " << command;
  }
  // Without a minimum, a directory holding no tables would pass with nothing compared.
  EXPECT_GE(tables, 3);
}

TEST_F(CurvesTest, TheShippedTubeIsSalehsModelRelativeToSaturation) {
  Table t = ParseTable(ReadFile(TELVANOR_SOURCE_DIR "/share/STOCK/SAT.TWT"));
  ASSERT_EQ(t.rows.size(), 51u);
  for (size_t i = 0; i < t.rows.size(); ++i) {
    SCOPED_TRACE(i);
    double x = -40.0 + static_cast<double>(i), y, phi;
    Saleh(x, 2.1587, 1.1517, 4.0033, 9.1040, y, phi);
    EXPECT_EQ(t.rows[i][0], x);
    EXPECT_NEAR(t.rows[i][1], y, kSixDecimals);
    EXPECT_NEAR(t.rows[i][2], phi, kSixDecimals);
  }
  EXPECT_NEAR(t.rows[30][1], -4.807, 5e-4);     // -10 dB in
  EXPECT_NEAR(t.rows[40][1], 0, kSixDecimals);  // saturation at 0 dB in, 0 dB out
  // For small u the output is about 2u, a gain of 20 log10(2) = 6.02 dB; at -40 dB the 1 + u^2
  // term takes off less than 0.001 dB.
  EXPECT_NEAR(t.rows[0][1] - -40, 6.02, 5e-3);  // small-signal gain
  EXPECT_NE(t.title.find("Saleh"), std::string::npos);
  EXPECT_NE(t.comment[3].find("aa = 2.1587, ba = 1.1517, ap = 4.0033, bp = 9.1040"), std::string::npos);
}

TEST_F(CurvesTest, AmplifierTablesFollowTheirModelsAtEveryRow) {
  struct Case {
    std::string args;
    double from, to;
    double (*output)(double x);  // dB
    double (*phase)(double x);   // degrees
  };
  // Static, so the lambdas in the table can use it without a capture; a lambda with a capture
  // would not convert to the function pointers of Case.
  static const auto saleh = [](double aa, double ba, double ap, double bp, double x, bool wantPhase) {
    double y, phi;
    Saleh(x, aa, ba, ap, bp, y, phi);
    return wantPhase ? phi : y;
  };
  const Case cases[] = {
      {"twt saleh --aa 1.9638 --ba 0.9945 --ap 2.5293 --bp 2.8168 --from -30 --to 5", -30, 5,
       [](double x) { return saleh(1.9638, 0.9945, 2.5293, 2.8168, x, false); },
       [](double x) { return saleh(1.9638, 0.9945, 2.5293, 2.8168, x, true); }},
      {"twt rapp --p 3 --from -20 --to 20", -20, 20,
       [](double x) {
         // The exponents are 2p and 1 / (2p) with p = 3. At 0 dB in, u = 1 and the output is -20
         // log10(2) / 6 = -1.003 dB.
         double u = std::pow(10.0, x / 20);
         return 20 * std::log10(u / std::pow(1 + std::pow(u, 6), 1.0 / 6));
       },
       [](double) { return 0.0; }},
      {"twt rapp", -40, 10,
       [](double x) {
         // No options are given here, so this case pins the defaults: p = 2, giving exponents 4
         // and 1/4, and the range -40 to 10.
         double u = std::pow(10.0, x / 20);
         return 20 * std::log10(u / std::pow(1 + std::pow(u, 4), 0.25));
       },
       [](double) { return 0.0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Table t = Make(c.args);
    // Rows are 1 dB apart with both ends included: -30 to 5 gives 36.
    ASSERT_EQ(t.rows.size(), static_cast<size_t>(c.to - c.from + 1));
    for (size_t i = 0; i < t.rows.size(); ++i) {
      double x = c.from + static_cast<double>(i);
      EXPECT_EQ(t.rows[i][0], x);
      EXPECT_NEAR(t.rows[i][1], c.output(x), kSixDecimals) << x;
      EXPECT_NEAR(t.rows[i][2], c.phase(x), kSixDecimals) << x;
    }
  }
}

TEST_F(CurvesTest, GhorbaniTablesAreReferredToTheLargestOutput) {
  // The run below passes no coefficients, so these must equal the generator's defaults. The
  // negative x4 makes the amplitude fall again at large r, which gives it a peak.
  const double x1 = 8.1081, x2 = 1.5413, x3 = 6.5202, x4 = -0.0718, y1 = 4.6645, y2 = 2.0965, y3 = 10.88, y4 = -0.003;
  auto amplitude = [&](double r) { return x1 * std::pow(r, x2) / (1 + x3 * std::pow(r, x2)) + x4 * r; };
  // The saturating input by a fine scan, then halving the bracket of the largest output.
  double best = 1e-3;
  // Steps by a constant factor keep the relative spacing the same over all five decades.
  for (double r = 1e-3; r < 100; r *= 1.0001)
    if (amplitude(r) > amplitude(best)) best = r;
  // The neighbours of the best scan point enclose the peak.
  double lo = best / 1.0001, hi = best * 1.0001;
  // Each pass drops the third of the bracket beyond the lower of two inner points, so a hundred
  // passes shrink it to the limit of a double.
  for (int i = 0; i < 100; ++i) {
    double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    (amplitude(m1) < amplitude(m2) ? lo : hi) = amplitude(m1) < amplitude(m2) ? m1 : m2;
  }
  const double rs = (lo + hi) / 2;
  Table t = Make("twt ghorbani");
  ASSERT_EQ(t.rows.size(), 51u);
  for (size_t i = 0; i < t.rows.size(); ++i) {
    double x = -40.0 + static_cast<double>(i), r = std::pow(10.0, x / 20) * rs;
    SCOPED_TRACE(x);
    // The curve is flat at its peak, so rounding limits how closely rs can be found, and that
    // error reaches every r; the limits here are wider than kSixDecimals.
    EXPECT_NEAR(t.rows[i][1], 20 * std::log10(amplitude(r) / amplitude(rs)), 1e-6);
    double phi = y1 * std::pow(r, y2) / (1 + y3 * std::pow(r, y2)) + y4 * r;
    EXPECT_NEAR(t.rows[i][2], phi * 180 / kPiExact, 1e-5);
    EXPECT_LE(t.rows[i][1], kSixDecimals);
  }
}

// Phase of an all-pole response at nu (frequency over the band edge) from its poles
// p = -s + jc: each factor (j nu - p) = s + j (nu - c) turns by atan((nu - c) / s).
double AllPolePhaseDeg(const std::vector<std::pair<double, double>>& poles, double nu) {
  double phase = 0;
  // The second term takes off the phase at nu = 0, so the centre is at 0 degrees. Summing one
  // arctangent per pole keeps the phase continuous past 180 degrees: a fifth-order Butterworth has
  // -225 at the band edge.
  for (const auto& p : poles) phase -= std::atan((nu - p.second) / p.first) - std::atan(-p.second / p.first);
  return phase * 180 / kPiExact;
}

TEST_F(CurvesTest, FilterTablesFollowTheirModelsAtEveryRow) {
  struct Case {
    std::string args;
    double from, step;
    int rows;
    int order;
    double band, ripple;  // ripple 0: Butterworth; < 0: Gaussian
  };
  // The second case gives no range and so pins the default: for bandwidth 3, 81 rows from -6 to 6.
  const Case cases[] = {
      {"fil butterworth --order 5 --bandwidth 10 --from -20 --to 20 --step 0.5", -20, 0.5, 81, 5, 10, 0},
      {"fil butterworth --order 2 --bandwidth 3", -6, 0.15, 81, 2, 3, 0},
      {"fil tchebycheff --order 4 --bandwidth 8 --ripple 1 --from -10 --to 10 --step 0.25", -10, 0.25, 81, 4, 8, 1},
      {"fil tchebycheff --order 3 --bandwidth 8 --ripple 0.1 --from -10 --to 10 --step 0.25", -10, 0.25, 81, 3, 8, 0.1},
      {"fil gaussian --bandwidth 6 --from -9 --to 9 --step 1", -9, 1, 19, 0, 6, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Table t = Make(c.args);
    ASSERT_EQ(t.rows.size(), static_cast<size_t>(c.rows));
    std::vector<std::pair<double, double>> poles;  // (-Re p, Im p)
    // A ripple of 1 dB gives sqrt(1.2589 - 1) = 0.509. For the Gaussian case this is NaN, which
    // its branch does not use.
    const double epsilon = std::sqrt(std::pow(10.0, c.ripple / 10) - 1);
    // The test on ripple avoids dividing by a zero epsilon or by the Gaussian case's order 0.
    const double a = c.ripple > 0 ? std::asinh(1 / epsilon) / c.order : 0;
    for (int k = 1; k <= c.order; ++k) {
      // The angles lie strictly between 0 and pi, so each sine is positive and AllPolePhaseDeg
      // never divides by zero. Order 2 gives 45 and 135 degrees.
      double theta = kPiExact * (2 * k - 1) / (2 * c.order);
      if (c.ripple > 0) {
        poles.push_back({std::sinh(a) * std::sin(theta), std::cosh(a) * std::cos(theta)});
      } else {
        poles.push_back({std::sin(theta), std::cos(theta)});
      }
    }
    for (size_t i = 0; i < t.rows.size(); ++i) {
      // The bandwidth spans both sides of the centre, so the edge is at half of it: with bandwidth
      // 10, f = 5 gives nu = 1.
      double f = c.from + c.step * static_cast<double>(i), nu = f / (c.band / 2);
      SCOPED_TRACE(f);
      EXPECT_NEAR(t.rows[i][0], f, 1e-9);
      double gain, phase;
      if (c.ripple < 0) {
        // Gives -3.01 dB at the band edge, nu = 1 or -1.
        gain = -10 * std::log10(2.0) * nu * nu;
        phase = 0;
      } else if (c.ripple == 0) {
        gain = -10 * std::log10(1 + std::pow(nu, 2 * c.order));
        phase = AllPolePhaseDeg(poles, nu);
      } else {
        // The Tchebycheff polynomial needs its cosh form outside the band, where acos has no real
        // value.
        double tn = std::fabs(nu) <= 1
                        ? std::cos(c.order * std::acos(nu))
                        : std::cosh(c.order * std::acosh(std::fabs(nu))) * (nu < 0 && c.order % 2 ? -1 : 1);
        // At the band edge tn^2 = 1 and the gain is exactly minus the ripple.
        gain = -10 * std::log10(1 + epsilon * epsilon * tn * tn);
        phase = AllPolePhaseDeg(poles, nu);
      }
      EXPECT_NEAR(t.rows[i][1], gain, 2e-6);
      EXPECT_NEAR(t.rows[i][2], phase, 2e-6);
    }
  }
}

TEST_F(CurvesTest, MeasuredPointsAreWrittenAsGivenOnceTheModulesCanReadThem) {
  // One file mixes a heading, a # line, CR LF ends and three separators; four data rows must come
  // out of it.
  Write("tube.csv",
        "input dB, output dB, phase\r\n# measured 12 May\r\n-3, -1.2, 10\r\n-2;-0.6;14\r\n-1 -0.2 19.5\r\n0,0,25\r\n");
  Table t = Make("twt csv tube.csv");
  ASSERT_EQ(t.rows.size(), 4u);
  EXPECT_EQ(t.rows[2], (std::vector<double>{-1, -0.2, 19.5}));
  EXPECT_EQ(t.title, "Amplifier curve from the measured points of tube.csv");

  // The step from 180 to -175 is more than half a turn; adding 360 to the last two rows gives 185
  // and 190.
  Write("filter.csv", "f,g,p\n-2,-3,170\n-1,-1,175\n0,0,180\n1,-1,-175\n2,-3,-170\n");
  EXPECT_EQ(Run("fil csv filter.csv"), 1) << "a wrapped phase is refused";
  EXPECT_NE(Err().find("--unwrap"), std::string::npos) << Err();
  t = Make("fil csv filter.csv --unwrap");
  ASSERT_EQ(t.rows.size(), 5u);
  const double unwrapped[] = {170, 175, 180, 185, 190};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(t.rows[i][2], unwrapped[i]) << i;
  // Many turns at once are counted, not stepped through.
  Write("turns.csv", "-2,0,10\n-1,0,720010\n0,0,-20\n1,0,-359999990\n2,0,1E12\n");
  t = Make("fil csv turns.csv --unwrap");
  ASSERT_EQ(t.rows.size(), 5u);
  // Each phase moves by whole turns to within 180 degrees of the row before: 720010 less 2000
  // turns is 10, -20 stays, -359999990 plus a million turns is 10, and 280 becomes -80, which is
  // nearer to 10.
  const double turned[] = {10, 10, -20, 10, -80};  // 1E12 degrees: 2777777777 turns and 280 degrees
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(t.rows[i][2], turned[i]) << i;
}

// -o through a link writes the link's target (its mode kept) and leaves the link; a directory is
// never replaced.
TEST_F(CurvesTest, TheTableIsWrittenWhereTheOutputPoints) {
  ASSERT_EQ(Run("twt saleh"), 0) << Err();
  const std::string table = Out();
  std::filesystem::create_directories(dir_ / "shared");
  Write("shared/TUBE.TWT", "old");
  // Owner read and write alone, so a target recreated with usual default permissions would show up
  // below.
  std::filesystem::permissions(dir_ / "shared/TUBE.TWT", std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::owner_write);
  std::filesystem::create_symlink("shared/TUBE.TWT", dir_ / "TUBE.TWT");
  ASSERT_EQ(Run("twt saleh -o TUBE.TWT"), 0) << Err();
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "TUBE.TWT"));
  EXPECT_EQ(ReadFile(dir_ / "shared/TUBE.TWT"), table);
  EXPECT_EQ(std::filesystem::status(dir_ / "shared/TUBE.TWT").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::filesystem::create_directory(dir_ / "DIR.TWT");
  EXPECT_EQ(Run("twt saleh -o DIR.TWT"), 1);
  EXPECT_NE(Err().find("cannot write DIR.TWT: it is a directory"), std::string::npos) << Err();
}

TEST_F(CurvesTest, WhatTheModulesWouldMisreadIsRefused) {
  struct Case {
    const char* what;
    const char* csv;  // written to points.csv when not null
    const char* args;
    // 2 for an unknown option or model or text in place of a number; 1 for input that parses but
    // breaks a rule, such as order 2.5, and for a file that cannot be read.
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"TWT rows not 1 dB apart", "-4,0,0\n-2,1,0\n0,2,0\n", "twt csv points.csv", 1, "1 dB apart"},
      {"TWT rows in descending order", "0,2,0\n-1,1,0\n-2,0,0\n", "twt csv points.csv", 1, "1 dB apart"},
      {"TWT of two rows", "-1,0,0\n0,1,0\n", "twt csv points.csv", 1, "at least three rows"},
      {"TWT range of two rows", nullptr, "twt saleh --from -1 --to 0", 1, "three rows"},
      {"unsorted FIL", "-1,0,0\n1,0,0\n0.5,0,0\n", "fil csv points.csv", 1, "ascending frequency order"},
      {"FIL above 0 only", "0.5,0,0\n1,0,0\n", "fil csv points.csv", 1, "at or below frequency 0 and one above"},
      {"FIL list below 0 only", nullptr, "fil gaussian --from -5 --to 0", 1, "at or below frequency 0 and one above"},
      {"FIL of one row", "0,0,0\n", "fil csv points.csv", 1, "at least two rows"},
      {"a line of text", "-1,0,0\nabc\n1,0,0\n", "fil csv points.csv", 1, "line 2: three numbers expected"},
      {"a huge gain", "-1,0,0\n1,2000,0\n", "fil csv points.csv", 1, "row 2: a value out of range"},
      {"an infinite phase to unwrap", "0 0 0\n0 0 inf\n", "fil csv points.csv --unwrap", 1, "row 2: a value out of range"},
      {"a huge phase to unwrap", "-1 0 0\n1 0 1E25\n", "fil csv points.csv --unwrap", 1, "row 2: a phase beyond 1E12 degrees"},
      {"no saturation", nullptr, "twt ghorbani --x4 0.5", 1, "no saturation point"},
      {"a title too long", nullptr,
       "twt saleh --title "
       "'"
       "a title that is far too long to be shown on one row of the screen by the module that reads it'",
       1, "at most 80 characters"},
      {"missing file", nullptr, "fil csv nowhere.csv", 1, "cannot read nowhere.csv"},
      {"unknown option", nullptr, "twt saleh --order 3", 2, "does not apply"},
      {"not a number", nullptr, "fil butterworth --bandwidth ten", 2, "a number is expected"},
      {"order not whole", nullptr, "fil butterworth --order 2.5", 1, "a whole number"},
      {"unknown model", nullptr, "fil elliptic", 2, "unknown fil model"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // points.csv stays from case to case; the cases with a null csv do not name it.
    if (c.csv) Write("points.csv", c.csv);
    EXPECT_EQ(Run(std::string(c.args) + " -o table"), c.status);
    EXPECT_NE(Err().find(c.message), std::string::npos) << Err();
    // All cases share this output name, so a table written by one would also fail the cases after
    // it.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "table")) << "nothing is written";
  }
}

}  // namespace
