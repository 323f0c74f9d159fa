/*
 * Merges the curves of several tables into one figure. Every table is laid out and checked against
 * the first before the figure is touched, so a refusal leaves the caller's figure as it was. The
 * curves are then gathered into groups by key, and each group becomes one panel, in the order its
 * key was first met. Ordinate names and scales come last, because they depend on all the titles
 * and curves of a group.
 */
#include "overlay.h"

#include <algorithm>
#include <sstream>

#include "figures/table_figure.h"

namespace {

// One panel of the figure and the key its curves share: a sweep's result, or a plot's unit.
struct Group {
  std::string key;
  figures::Panel panel;
  std::vector<std::string> titles;  // the distinct column titles drawn in it
};

// The whole words all of `names` end with, "" when none.
std::string CommonLastWords(const std::vector<std::string>& names) {
  const auto words = [](const std::string& text) {
    std::vector<std::string> w;
    std::istringstream in(text);
    for (std::string word; in >> word;) w.push_back(word);
    return w;
  };
  // Starts from the first name, so `names` must not be empty, and shrinks with each further one.
  // "Theoretical BER" then "Calculated BER" match in one word from the end, which leaves "BER".
  // Once nothing is left, it stays empty.
  std::vector<std::string> common = words(names.front());
  for (const std::string& n : names) {
    const std::vector<std::string> w = words(n);
    size_t k = 0;
    while (k < common.size() && k < w.size() && common[common.size() - 1 - k] == w[w.size() - 1 - k]) ++k;
    common.erase(common.begin(), common.end() - static_cast<std::ptrdiff_t>(k));
  }
  std::string out;
  for (const std::string& word : common) out += (out.empty() ? "" : " ") + word;
  return out;
}

}  // namespace

bool OverlayFigure(const std::vector<OverlayInput>& inputs, const OverlayOptions& options, figures::Figure& figure,
                   std::string& error) {
  std::vector<figures::TableLayout> layouts;
  // Kept parallel to the inputs: layouts[i] describes inputs[i].
  for (const OverlayInput& in : inputs) layouts.push_back(figures::LayoutOfTable(in.table));
  const OverlayInput& first = inputs.front();
  const std::string abscissa = first.table.header[layouts[0].abscissa];
  for (size_t i = 0; i < inputs.size(); ++i) {
    const std::string own = inputs[i].table.header[layouts[i].abscissa];
    if (own != abscissa || layouts[i].sweep != layouts[0].sweep) {
      error = inputs[i].file + " is not the same kind of table as " + first.file + ": its abscissa is \"" + own +
              "\", not \"" + abscissa + "\"";
      return false;
    }
    if (layouts[i].curves.empty()) {
      error = inputs[i].file + " has no column of numbers to draw";
      return false;
    }
  }
  std::vector<Group> groups;
  for (size_t i = 0; i < inputs.size(); ++i) {
    const figures::CsvTable& t = inputs[i].table;
    // With a single curve and no second column in the layout, the run's label alone becomes the
    // curve's name below; otherwise the label is handed to CurvesOfTable for the naming.
    const bool several = layouts[i].curves.size() > 1;
    for (size_t column : layouts[i].curves) {
      const figures::Axis y = figures::AxisOfColumn(t.header[column]);
      const std::string title = figures::ColumnTitle(t.header[column]);
      const std::string key = layouts[i].sweep ? title : y.unit;
      auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return x.key == key; });
      if (g == groups.end()) {
        groups.push_back(Group{key, {}, {}});
        // Adding a group may move the vector's storage, so the iterator is taken anew.
        g = groups.end() - 1;
        g->panel.x = figures::AxisOfColumn(abscissa);
      }
      if (std::find(g->titles.begin(), g->titles.end(), title) == g->titles.end()) g->titles.push_back(title);
      std::vector<figures::Curve> curves =
          figures::CurvesOfTable(t, layouts[i], column, several || layouts[i].second ? inputs[i].label : "");
      for (figures::Curve& c : curves) {
        if (!several && !layouts[i].second) c.name = inputs[i].label;
        g->panel.curves.push_back(c);
      }
    }
  }
  figure = figures::Figure();
  figure.title = options.title;
  if (figure.title.empty()) {
    for (const OverlayInput& in : inputs) figure.title += (figure.title.empty() ? "" : ", ") + in.label;
  }
  for (Group& g : groups) {
    if (g.titles.size() == 1) {
      g.panel.y = figures::AxisOfColumn(g.titles[0]);
    } else {
      // Curves of one unit under several names: the words their names end with ("Theoretical
      // BER" and "Calculated BER": "BER"), or else the names, then the unit.
      std::vector<std::string> names;
      for (const std::string& t : g.titles) names.push_back(figures::AxisOfColumn(t).name);
      std::string common = CommonLastWords(names);
      // Without a shared ending the names are listed: "Gain" and "Loss" give "Gain, Loss".
      if (common.empty())
        for (const std::string& n : names) common += (common.empty() ? "" : ", ") + n;
      g.panel.y = figures::Axis{common, g.key, false, {}, {}};
    }
    // The same ranges go to every panel, even where their units differ; one not asked for stays
    // unset.
    g.panel.x.from = options.xFrom;
    g.panel.x.to = options.xTo;
    g.panel.y.from = options.yFrom;
    g.panel.y.to = options.yTo;
    // Rates get a log ordinate unless the range asked starts at 0 or below.
    g.panel.y.log = options.logY || ((!options.yFrom || *options.yFrom > 0) && figures::WantsLogOrdinate(g.panel.curves));
    // The panel is copied here, so its axes must be complete by now.
    figure.panels.push_back(g.panel);
  }
  return true;
}
