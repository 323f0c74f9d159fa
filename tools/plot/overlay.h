// The figure of several runs' CSV tables on one another (telvanor-plot): plot CSVs, sweep
// tables or LOOP.CSV files of one kind, each run named in the legend.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "figures/csv_table.h"
#include "figures/figure.h"

struct OverlayInput {
  std::string file;   // as given, for messages
  std::string label;  // the run's name in the legend
  figures::CsvTable table;
};

struct OverlayOptions {
  std::string title;
  std::optional<double> xFrom, xTo, yFrom, yTo;
  bool logY = false;
};

// The figure of `inputs` (at least one). False, with a message in `error`, when they are not all of
// the same kind (their abscissas, name and unit, differ) or hold no curve.
bool OverlayFigure(const std::vector<OverlayInput>& inputs, const OverlayOptions& options, figures::Figure& figure,
                   std::string& error);
