/*
 * Turns a parsed twt command into a finished table: the model name picks a builder, which fills
 * the rows, a default title and the descriptive lines, and a shared tail then checks the rows and
 * adds the comment page. The formula models run through one template that evaluates them level by
 * level, while csv takes its rows from a file. Each builder rejects foreign options before reading
 * its own, so a mistyped option ends the command instead of silently leaving a default in force.
 * Failures leave by exception, so no partly built table is returned.
 */
#include "amplifier_table.h"

#include <cmath>

#include "amplifier_models.h"

namespace curves {

namespace {

const char kReference[] = "With the TWT module's attenuator at 0 dB, an input power A^2+B^2 of 1 (0 dB)";

// Input levels from --from to --to dB, one per dB.
std::vector<double> InputLevels(const Command& c) {
  const double from = c.Number("--from", -40), to = c.Number("--to", 10);
  if (!(to - from >= 2)) Refuse("--to must be at least 2 dB above --from (three rows at least)");
  // The 1e-9 keeps the end level when the subtraction lands just under a whole number. A
  // fractional span is cut down: -40 to 9.5 gives floor(49.5) + 1 = 50 rows, the last at 9 dB.
  const double count = std::floor(to - from + 1e-9) + 1;
  // Tested while still a double, so that a huge span cannot overflow the conversion to int below.
  if (count > 32767) Refuse("more than 32767 rows");
  std::vector<double> levels;
  for (int i = 0; i < static_cast<int>(count); ++i) levels.push_back(from + i);
  return levels;
}

// Overloading on Model selects the matching Check and At. Check has to come first, because
// Ghorbani's At searches for a saturation point that only a checked model is known to have.
template <class Model>
std::vector<Row> ModelRows(const Model& m, const Command& c) {
  std::string problem;
  if (!Check(m, problem)) Refuse(problem);
  std::vector<Row> rows;
  for (double x : InputLevels(c)) {
    const AmplifierPoint p = At(m, x);
    // Ghorbani's At gives minus infinity once the output is zero or negative, which a negative x4
    // brings about at large inputs.
    if (!std::isfinite(p.outputDb))
      Refuse("the output of the model vanishes at " + FormatNumber(x) + " dB: give a smaller --to");
    rows.push_back({x, p.outputDb, p.phaseDeg});
  }
  return rows;
}

// The rows of the model, its title and the lines of the comment that describe it.
void Saleh(const Command& c, Table& t, std::vector<std::string>& description) {
  // These texts serve only the comment page; the computed values start from the initialisers of
  // SalehModel, so a default has to be changed in both places.
  const std::vector<Parameter> params = {
      {"--aa", "2.1587"}, {"--ba", "1.1517"}, {"--ap", "4.0033"}, {"--bp", "9.1040"}};
  c.OnlyOptions({"--aa", "--ba", "--ap", "--bp", "--from", "--to"});
  SalehModel m;
  m.aa = c.Number("--aa", m.aa);
  m.ba = c.Number("--ba", m.ba);
  m.ap = c.Number("--ap", m.ap);
  m.bp = c.Number("--bp", m.bp);
  t.rows = ModelRows(m, c);
  t.title = "Travelling-wave tube after Saleh's model, levels relative to saturation";
  description = {"Saleh's travelling-wave-tube model (AM/AM and AM/PM):",
                 "  A(r) = aa r / (1 + ba r^2),  Phi(r) = ap r^2 / (1 + bp r^2) radians,",
                 c.ParameterLine(params),
                 "  saturation at r = 1 / sqrt(ba), where A = aa / (2 sqrt(ba)).",
                 kReference,
                 "drives the tube to saturation, where the output power is 1 (0 dB)."};
}

void Rapp(const Command& c, Table& t, std::vector<std::string>& description) {
  c.OnlyOptions({"--p", "--from", "--to"});
  RappModel m;
  m.p = c.Number("--p", m.p);
  t.rows = ModelRows(m, c);
  t.title = "Solid-state amplifier after Rapp's model, levels relative to saturation";
  // At 0 dB the denominator is 10/p log10(2), hence the -3.01/p below: -1.505 dB for p = 2.
  description = {"Rapp's solid-state amplifier model (AM/AM only, no AM/PM):",
                 "  A(u) = u / (1 + u^(2p))^(1/(2p)),",
                 c.ParameterLine({{"--p", "2"}}),
                 "  the output tends to its saturation (0 dB); the input level 0 dB is where",
                 "  the small-signal line reaches it.",
                 kReference,
                 "gives an output power of -3.01/p dB."};
}

void Ghorbani(const Command& c, Table& t, std::vector<std::string>& description) {
  const std::vector<Parameter> am = {{"--x1", "8.1081"}, {"--x2", "1.5413"}, {"--x3", "6.5202"}, {"--x4", "-0.0718"}};
  const std::vector<Parameter> pm = {{"--y1", "4.6645"}, {"--y2", "2.0965"}, {"--y3", "10.88"}, {"--y4", "-0.003"}};
  c.OnlyOptions({"--x1", "--x2", "--x3", "--x4", "--y1", "--y2", "--y3", "--y4", "--from", "--to"});
  GhorbaniModel m;
  // The order must match am followed by pm, since the loop pairs them by index: k = 5 reads pm[1],
  // "--y2", into m.y2.
  double* values[] = {&m.x1, &m.x2, &m.x3, &m.x4, &m.y1, &m.y2, &m.y3, &m.y4};
  for (int k = 0; k < 8; ++k) *values[k] = c.Number((k < 4 ? am[k] : pm[k - 4]).first, *values[k]);
  t.rows = ModelRows(m, c);
  t.title = "Solid-state amplifier after Ghorbani's model, levels relative to saturation";
  // SaturationInput may be called here because ModelRows has already put the model through Check.
  description = {"Ghorbani's amplifier model (AM/AM and AM/PM):",
                 "  A(r) = x1 r^x2 / (1 + x3 r^x2) + x4 r,",
                 "  Phi(r) = y1 r^y2 / (1 + y3 r^y2) + y4 r radians,",
                 c.ParameterLine(am),
                 c.ParameterLine(pm),
                 "  saturation at the largest output, at r = " + FormatNumber(SaturationInput(m)) + ".",
                 kReference,
                 "drives the amplifier to saturation, where the output power is 1 (0 dB)."};
}

}  // namespace

Table AmplifierTable(const Command& c) {
  Table t;
  std::vector<std::string> description;
  if (c.model == "saleh") {
    Saleh(c, t, description);
  } else if (c.model == "rapp") {
    Rapp(c, t, description);
  } else if (c.model == "ghorbani") {
    Ghorbani(c, t, description);
  } else if (c.model == "csv") {
    // Even --from and --to are bad usage here, as the file supplies the levels.
    c.OnlyOptions({});
    t.rows = ReadMeasuredPoints(c.csvFile);
    t.title = "Amplifier curve from the measured points of " + BaseName(c.csvFile);
    description = {"the measured points of " + BaseName(c.csvFile) + ", as given."};
  } else {
    BadUsage("unknown twt model \"" + c.model + "\"");
  }
  std::string problem;
  if (!CheckAmplifierRows(t.rows, problem)) Refuse(problem);
  t.comment =
      CommentPage(description, {"Columns: input level (dB), output level (dB), output phase shift (degrees),",
                                "one row per dB from " + FormatNumber(t.rows.front().a) + " to " +
                                    FormatNumber(t.rows.back().a) + " dB; from the next-to-last row on, the TWT module",
                                "holds the last row (saturation)."});
  return t;
}

}  // namespace curves
