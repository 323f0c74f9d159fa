#include "graphics/plot_report.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "base/basic_text.h"
#include "base/take_item.h"
#include "graphics/plot_data.h"
#include "graphics/plot_settings.h"
#include "platform/cp437.h"
#include "platform/plot_figure.h"
#include "state/state.h"

namespace {

using figures::Axis;
using figures::Curve;
using figures::CurveKind;
using figures::Panel;

std::string Utf8(const std::string& cp437) { return platform::Cp437ToUtf8(Trim(cp437)); }

// Column `k` of the plot's numbers (NaN for an absent value).
std::vector<double> ColumnOf(const platform::PlotFigure& f, size_t k) {
  std::vector<double> v;
  for (size_t r = 0; r < f.RowCount(); ++r) {
    const std::optional<double>& cell = f.Cell(r, k);
    v.push_back(cell ? *cell : NAN);
  }
  return v;
}

// A break (NaN) wherever the abscissa runs back: the traces of an eye diagram stay apart.
void BreakWhereAbscissaReturns(Curve& k) {
  Curve out{k.name, k.kind, {}, {}};
  for (size_t i = 0; i < k.x.size(); ++i) {
    if (i > 0 && k.x[i] < k.x[i - 1]) {
      out.x.push_back(NAN);
      out.y.push_back(NAN);
    }
    out.x.push_back(k.x[i]);
    out.y.push_back(k.y[i]);
  }
  k = out;
}

// "Modulus (dB)" -> name "Modulus", unit "dB"; a name without a unit in brackets stays whole.
Axis AxisNamed(const std::string& title) {
  Axis a;
  const size_t open = title.rfind(" (");
  if (open != std::string::npos && title.back() == ')') {
    a.name = title.substr(0, open);
    a.unit = title.substr(open + 2, title.size() - open - 3);
  } else {
    a.name = title;
  }
  return a;
}

// The last part of a curve's name after the subject: "Spectrum, modulus (dB)" -> "Modulus (dB)".
std::string OrdinateTitle(const std::string& curveName) {
  const size_t comma = curveName.find(", ");
  std::string t = comma == std::string::npos ? curveName : curveName.substr(comma + 2);
  if (!t.empty()) t[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
  return t;
}

std::string CanalName() {
  std::string name = S.CanalLoaded;
  const size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return Trim(name);
}

}  // namespace

figures::Figure ReportFigureOf(const PlotCall& c) {
  const platform::PlotFigure& f = platform::Figure();
  const PlotData data(c);
  figures::Figure fig;
  fig.title = Utf8(S.CanalTitle);
  std::string where = CanalName();
  if (S.CurrentPos > 0 && S.CurrentPos <= S.CanalCount) {
    const std::string module = ShownTitle(S.LibName(S.CanalModule(S.CurrentPos)));
    where += (where.empty() ? "" : ", ") + std::string("position ") + LTrim(Str(S.CurrentPos)) + ": " + Trim(module);
  }
  if (!c.Spe()) {
    std::string subject = data.Subject();
    subject[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(subject[0])));
    where += where.empty() ? data.Subject() : " (" + subject + ")";
  }
  if (fig.title.empty()) {
    fig.title = Utf8(where);
  } else {
    fig.subtitle = Utf8(where);
  }
  const std::vector<std::string>& columns = f.Columns();
  if (columns.size() < 2) return fig;
  const std::vector<double> x = ColumnOf(f, 0);
  Axis abscissa{Utf8(data.AbscissaName()), Utf8(data.AbscissaUnit()), false, {}, {}};
  const auto curve = [&](size_t k, CurveKind kind) {
    return Curve{Utf8(columns[k]), kind, x, ColumnOf(f, k)};
  };
  const bool eye = c.EyeOn();

  if (c.Isotropic()) {
    Panel p;
    p.x = Axis{"In-phase (I)", "", false, {}, {}};
    p.y = Axis{"Quadrature (Q)", "", false, {}, {}};
    p.equalScale = true;
    if (columns.size() >= 3)
      p.curves.push_back(Curve{c.coords == "C" ? "Constellation" : "Fresnel trajectory",
                               c.coords == "C" ? CurveKind::kPoints : CurveKind::kLines, ColumnOf(f, 1),
                               ColumnOf(f, 2)});
    fig.panels.push_back(p);
    return fig;
  }
  if (c.Spe()) {
    Panel p;
    p.x = abscissa;
    p.y = AxisNamed(Utf8((*c.labels)(1)));
    if (data.BerCurves()) p.y = Axis{"Bit error rate", "", true, {}, {}};
    const CurveKind kind = Plot().PlotMarks == 1 ? CurveKind::kPoints : CurveKind::kLines;
    for (size_t k = 1; k < columns.size(); ++k) p.curves.push_back(curve(k, kind));
    // Two curves of the same numbers (one result plotted twice) are drawn once.
    if (p.curves.size() == 2 && p.curves[0].y == p.curves[1].y) p.curves.pop_back();
    fig.panels.push_back(p);
    return fig;
  }
  // Curves of one unit share a panel; a modulus and a phase get one each, the modulus on top.
  std::vector<size_t> first, second;
  for (size_t k = 1; k < columns.size(); ++k) (c.Polar() && (c.arrays == "B" || k == 2) ? second : first).push_back(k);
  for (const std::vector<size_t>* group : {&first, &second}) {
    if (group->empty()) continue;
    Panel p;
    p.x = abscissa;
    p.y = AxisNamed(Utf8(OrdinateTitle(columns[group->front()])));
    if (group->size() > 1 && !c.Polar()) p.y = Axis{"Real and imaginary parts", "", false, {}, {}};
    for (size_t k : *group) {
      Curve k1 = curve(k, CurveKind::kLines);
      if (eye) BreakWhereAbscissaReturns(k1);
      p.curves.push_back(k1);
    }
    if (c.coords == "PL" && group == &first) {
      double top = -INFINITY;
      for (const Curve& k : p.curves)
        for (double v : k.y)
          if (std::isfinite(v)) top = std::max(top, v);
      if (std::isfinite(top)) p.y.from = top - Plot().PlotDynamic;  // the dynamic the screen shows
    }
    if (c.coords == "P" && group == &second) {
      p.y.from = -180;
      p.y.to = 180;
    }
    if (!c.reference.name.empty() && c.reference.count > 0 && group == &first) {
      // The template's abscissa counts from the centre of the screen, its ordinate is in the
      // unit of the graduations, as the CSV's numbers are.
      Curve t{"Template " + Utf8(c.reference.name), CurveKind::kLines, {}, {}};
      const double centre = c.SignalTime() ? (c.n / 2) * S.dT / S.Ut : 0;
      for (int i = 0; i < c.reference.count; ++i) {
        t.x.push_back(c.reference.X(i) + centre);
        t.y.push_back(c.reference.Y(i));
      }
      p.curves.push_back(t);
    }
    fig.panels.push_back(p);
  }
  return fig;
}

void DescribePlot(const PlotCall& c) {
  const PlotData data(c);
  platform::PlotFigure& f = platform::Figure();
  if (c.Isotropic())
    f.SetCurveNames("", c.coords == "C" ? "Constellation (Q against I)" : "Fresnel trajectory (Q against I)");
  else
    f.SetCurveNames(data.FirstName(), data.SecondName());
  f.SetReport(ReportFigureOf(c));
}
