/*
 * Turns a parsed filter command into a finished table. FilterTable picks a branch by model name,
 * and the branch sets the rows, title and description; parametric models go through ModelRows,
 * which checks the parameters and then samples the response at the points of Frequencies. The
 * branches meet again at CheckFilterRows, so computed and measured rows pass the same test before
 * the comment page quotes them. A refusal on the way ends the tool, so no partial table is
 * returned.
 */
#include "filter_table.h"

#include <cmath>

#include "filter_models.h"

namespace curves {

namespace {

const std::vector<std::string> kRowOptions = {"--from", "--to", "--step"};

std::vector<std::string> WithRowOptions(std::vector<std::string> options) {
  options.insert(options.end(), kRowOptions.begin(), kRowOptions.end());
  return options;
}

// Frequencies from --from to --to every --step (the defaults given).
std::vector<double> Frequencies(const Command& c, double from, double to, double step) {
  from = c.Number("--from", from);
  to = c.Number("--to", to);
  step = c.Number("--step", step);
  if (!(step > 0) || !(to > from)) Refuse("--to must be above --from and --step positive");
  // The 1e-9 keeps the end point when the division rounds down: 0 to 0.3 by 0.1 gives
  // 2.9999999999999996, which still counts as 3 steps and 4 rows. A range that is no multiple of
  // the step stops short: 0 to 1 by 0.3 ends at 0.9.
  const double count = std::floor((to - from) / step + 1e-9) + 1;
  // Tested as a double, because a count too large for an int must be refused before the cast
  // below.
  if (count > 32767) Refuse("more than 32767 rows");
  std::vector<double> f;
  // Computed from the start each time, so rounding errors do not add up over the rows.
  for (int i = 0; i < static_cast<int>(count); ++i) f.push_back(from + i * step);
  return f;
}

// The model's response from -2B to 2B every B/20 unless the command says otherwise.
template <class Model>
std::vector<Row> ModelRows(const Model& m, const Command& c) {
  std::string problem;
  // Must precede Frequencies, whose default range comes from the bandwidth: a bandwidth of 0 would
  // otherwise be refused as a bad --to.
  if (!Check(m, problem)) Refuse(problem);
  std::vector<Row> rows;
  for (double f : Frequencies(c, -2 * m.bandwidth, 2 * m.bandwidth, m.bandwidth / 20)) {
    const FilterPoint p = At(m, f);
    rows.push_back({f, p.gainDb, p.phaseDeg});
  }
  return rows;
}

// A two-sided width with its edges: 10 becomes "10 (from -5 to 5)".
std::string Band(double b) {
  return FormatNumber(b) + " (from " + FormatNumber(-b / 2) + " to " + FormatNumber(b / 2) + ")";
}

void Butterworth(const Command& c, Table& t, std::vector<std::string>& description) {
  c.OnlyOptions(WithRowOptions({"--order", "--bandwidth"}));
  ButterworthModel m;
  m.order = c.Whole("--order", m.order);
  m.bandwidth = c.Number("--bandwidth", m.bandwidth);
  t.rows = ModelRows(m, c);
  const std::string n = std::to_string(m.order);
  t.title = n + "-pole Butterworth filter, 3 dB bandwidth " + FormatNumber(m.bandwidth);
  description = {"a " + n + "-pole Butterworth filter, maximally flat:",
                 "  |H|^2 = 1 / (1 + (2f/B)^(2n)), the phase of its all-pole response,",
                 "  3 dB bandwidth B = " + Band(m.bandwidth) + "."};
}

void Tchebycheff(const Command& c, Table& t, std::vector<std::string>& description) {
  c.OnlyOptions(WithRowOptions({"--order", "--bandwidth", "--ripple"}));
  TchebycheffModel m;
  m.order = c.Whole("--order", m.order);
  m.bandwidth = c.Number("--bandwidth", m.bandwidth);
  m.rippleDb = c.Number("--ripple", m.rippleDb);
  t.rows = ModelRows(m, c);
  const std::string n = std::to_string(m.order);
  t.title = n + "-pole Tchebycheff filter, ripple " + FormatNumber(m.rippleDb) + " dB, bandwidth " +
            FormatNumber(m.bandwidth);
  // At the default ripple of 0.5 dB, e^2 = 10^0.05 - 1 = 0.122; at the band edge Tn is 1, so the
  // gain there is -0.5 dB.
  description = {
      "a " + n + "-pole Tchebycheff (type I) filter, equal ripple in the band:",
      "  |H|^2 = 1 / (1 + e^2 Tn(2f/B)^2), e^2 = 10^(ripple/10) - 1, all-pole phase,",
      "  ripple " + FormatNumber(m.rippleDb) + " dB (its peaks at 0 dB), band B = " + Band(m.bandwidth) + "."};
}

void Gaussian(const Command& c, Table& t, std::vector<std::string>& description) {
  c.OnlyOptions(WithRowOptions({"--bandwidth"}));
  GaussianModel m;
  m.bandwidth = c.Number("--bandwidth", m.bandwidth);
  // At f = 2B, the default end of the range, the gain is -3.01 * 4^2 = -48.2 dB.
  t.rows = ModelRows(m, c);
  t.title = "Gaussian filter, 3 dB bandwidth " + FormatNumber(m.bandwidth);
  description = {"a Gaussian filter: gain = -10 log10(2) (2f/B)^2 dB, phase 0,",
                 "  3 dB bandwidth B = " + Band(m.bandwidth) + "."};
}

}  // namespace

Table FilterTable(const Command& c) {
  Table t;
  std::vector<std::string> description;
  if (c.model == "flat") {
    c.OnlyOptions(kRowOptions);
    // The defaults give two rows, -100 and 100, the fewest CheckFilterRows accepts. A shorter
    // range needs a smaller --step too: --to 50 alone leaves one row and is refused.
    for (double f : Frequencies(c, -100, 100, 200)) t.rows.push_back({f, 0, 0});
    t.title = "Flat filter: 0 dB and 0 degrees at every frequency";
    description = {"a flat response, 0 dB and 0 degrees everywhere:",
                   "the signal goes through unchanged but for the band edge, which the filter", "always clears."};
  } else if (c.model == "butterworth") {
    Butterworth(c, t, description);
  } else if (c.model == "tchebycheff" || c.model == "chebyshev") {
    Tchebycheff(c, t, description);
  } else if (c.model == "gaussian") {
    Gaussian(c, t, description);
  } else if (c.model == "csv") {
    c.OnlyOptions({});
    t.rows = ReadMeasuredPoints(c.csvFile);
    if (c.unwrap) {
      std::string problem;
      // Unwrapping comes before CheckFilterRows, which would refuse the very phase jumps that it
      // removes.
      if (!CheckPhasesToUnwrap(t.rows, problem)) Refuse(problem);
      UnwrapPhase(t.rows);
    }
    t.title = "Filter from the measured points of " + BaseName(c.csvFile);
    description = {"the measured points of " + BaseName(c.csvFile) + (c.unwrap ? ", phase unwrapped." : ", as given.")};
  } else {
    BadUsage("unknown fil model \"" + c.model + "\"");
  }
  std::string problem;
  // Also guarantees at least two rows, which front() and back() below rely on when a measured file
  // was empty.
  if (!CheckFilterRows(t.rows, problem)) Refuse(problem);
  t.comment = CommentPage(description,
                          {"Columns: frequency relative to the centre of the band, in the frequency unit",
                           "of the program (MHz by default), gain (dB), phase (degrees, continuous);",
                           std::to_string(t.rows.size()) + " rows from " + FormatNumber(t.rows.front().a) + " to " +
                               FormatNumber(t.rows.back().a) + " in ascending order; beyond them the filter",
                           "holds the first and the last row."});
  return t;
}

}  // namespace curves
