/*
 * Turns a CSV table into curves and panels by reading its header and cells. LayoutOfTable decides
 * which column is the abscissa, whether a second one splits the rows, and which columns are drawn;
 * CurvesOfTable then reads the rows through those indices. SweepFigure chains the steps: for each
 * drawn column it names both axes, builds the curves, skips a panel left empty, and picks the
 * ordinate's scale from the curves that remain.
 */
#include "figures/table_figure.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <string>

namespace figures {

namespace {

bool HasNumber(const std::vector<double>& v) {
  return std::any_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}

}  // namespace

TableLayout LayoutOfTable(const CsvTable& t, int varied) {
  TableLayout l;
  l.sweep = !t.header.empty() && t.header[0] == "Run";
  l.abscissa = l.sweep && t.header.size() > 1 ? 1 : 0;
  if (l.sweep && t.header.size() > 3) {
    if (varied == 2) {
      l.second = 2;
    } else if (varied == 0) {
      // The second varied value may be a text (YES, NO): the pairs are compared as written.
      const std::vector<double> a = t.Numbers(1);
      std::set<std::pair<std::string, std::string>> pairs;
      std::set<std::string> first, second;
      bool all = true;
      for (size_t r = 0; r < t.rows.size(); ++r) {
        all = all && std::isfinite(a[r]) && !t.rows[r][2].empty();
        pairs.insert({t.rows[r][1], t.rows[r][2]});
        first.insert(t.rows[r][1]);
        second.insert(t.rows[r][2]);
      }
      // A repeated pair leaves fewer pairs than rows, and a missing one a product above the row
      // count: 2 by 3 values need 6 rows and 6 pairs.
      if (all && first.size() >= 2 && second.size() >= 2 && pairs.size() == t.rows.size() &&
          first.size() * second.size() == t.rows.size())
        l.second = 2;
    }
  }
  // Column 0 of a sweep is "Run", so 0 can stand for no second value. Drawing starts at column 3
  // with a second value, at 2 for a sweep without one, at 1 for a plain plot.
  for (size_t k = (l.second ? l.second : l.abscissa) + 1; k < t.header.size(); ++k)
    if (HasNumber(t.Numbers(k))) l.curves.push_back(k);
  return l;
}

std::string ColumnTitle(const std::string& name) {
  // "6,4 Bit Error Rate: Degradation ..." -> "Degradation ..."
  size_t i = 0;
  while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i]))) ++i;
  if (i == 0 || i >= name.size() || name[i] != ',') return name;
  ++i;
  const size_t digits = i;
  while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i]))) ++i;
  if (i == digits || i >= name.size() || name[i] != ' ') return name;
  const size_t colon = name.find(": ", i);
  // With nothing after the colon the whole name is kept, so a title is not cut to an empty one.
  if (colon == std::string::npos || colon + 2 >= name.size()) return name;
  return name.substr(colon + 2);
}

Axis AxisOfColumn(const std::string& columnName) {
  const std::string title = ColumnTitle(columnName);
  Axis a;
  const size_t open = title.rfind(" (");
  // The first ")" after the last " (" must end the title; "A (b) c)" therefore stays whole,
  // without a unit.
  if (open != std::string::npos && title.back() == ')' && title.find(')', open) == title.size() - 1) {
    a.name = title.substr(0, open);
    a.unit = title.substr(open + 2, title.size() - open - 3);
  } else {
    a.name = title;
  }
  return a;
}

bool WantsLogOrdinate(const std::vector<Curve>& curves) {
  double lo = INFINITY, hi = 0;
  for (const Curve& k : curves)
    for (double v : k.y) {
      if (!std::isfinite(v)) continue;
      if (v < 0) return false;
      if (v > 0) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
    }
  // With no positive value hi is 0 and the division is not reached. Values from 1 to 100 stay
  // linear, from 1 to 101 become logarithmic.
  return hi > 0 && hi / lo > 100;
}

std::vector<Curve> CurvesOfTable(const CsvTable& t, const TableLayout& l, size_t column, const std::string& prefix) {
  const std::vector<double> x = t.Numbers(l.abscissa), y = t.Numbers(column);
  const std::string name = (prefix.empty() ? "" : prefix + ": ") + ColumnTitle(t.header[column]);
  // The rows of each curve: all of them, or those of one value of the second varied value.
  std::vector<std::pair<std::string, std::vector<size_t>>> groups;
  if (l.second) {
    for (size_t r = 0; r < t.rows.size(); ++r) {
      const std::string& value = t.rows[r][l.second];
      // Values are compared as text, so "1" and "1.0" give two curves; curves keep the order in
      // which their values first appear.
      auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == value; });
      if (it == groups.end()) {
        groups.push_back({value, {}});
        it = groups.end() - 1;
      }
      it->second.push_back(r);
    }
  } else {
    groups.push_back({"", {}});
    groups[0].second.resize(t.rows.size());
    std::iota(groups[0].second.begin(), groups[0].second.end(), 0);
  }
  std::vector<Curve> curves;
  for (auto& [value, rows] : groups) {
    // This must precede the sort: a NaN abscissa would break the ordering the comparison needs.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [&](size_t r) { return !std::isfinite(x[r]); }), rows.end());
    // Rows with equal abscissas keep their table order.
    std::stable_sort(rows.begin(), rows.end(), [&](size_t a, size_t b) { return x[a] < x[b]; });
    Curve c;
    c.name = l.second ? (prefix.empty() ? "" : prefix + ": ") + ColumnTitle(t.header[l.second]) + " = " + value : name;
    for (size_t r : rows) {
      c.x.push_back(x[r]);
      c.y.push_back(y[r]);
    }
    if (HasNumber(c.y)) curves.push_back(c);
  }
  return curves;
}

Figure SweepFigure(const CsvTable& t, int varied, const std::string& title, const std::string& subtitle) {
  Figure f;
  f.title = title;
  f.subtitle = subtitle;
  const TableLayout l = LayoutOfTable(t, varied);
  for (size_t column : l.curves) {
    Panel p;
    p.x = AxisOfColumn(t.header[l.abscissa]);
    p.y = AxisOfColumn(t.header[column]);
    p.curves = CurvesOfTable(t, l, column, "");
    // A column's only numbers may lie in rows without an abscissa; this also guards the access to
    // curve 0 below.
    if (p.curves.empty()) continue;
    if (!l.second) p.curves[0].name.clear();  // one curve: its name is the ordinate's
    p.y.log = WantsLogOrdinate(p.curves);
    f.panels.push_back(p);
  }
  return f;
}

}  // namespace figures
