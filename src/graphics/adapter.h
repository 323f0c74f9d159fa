// The graphic adapters the program knows, found by trying their screen modes at start-up, and
// the geometry the plot engine uses for the mode of the plots.
#pragma once
#include <string>
#include <vector>

// Pixel and text geometry of a graphics mode.
struct GraphGeometryValues {
  int width = 640, height = 200;  // pixels
  int textRows = 25;
  int charWidth = 8, charHeight = 8;  // pixels of one text cell
};

// Tries modes 2, 3, 4, 9, 11 in turn: Adapter = the last one set, GraphMode = Adapter, or 9 when
// the adapter is 11 and mode 9 could be set too; back to text mode. False when no mode could be set.
bool ProbeAdapters();
// Name of an adapter ("CGA", "HERCULES", "ATT-OLIVETTI", "EGA", "VGA"); "" for another number.
std::string AdapterName(int adapter);
// Geometry of GraphMode from the adapter table; another mode gives width 640 and cells of 8 x 8
// (with the 200 pixels and 25 rows of the smallest mode).
GraphGeometryValues GraphGeometry();
// The graphics modes ProbeAdapters could set, in probing order (all five before any probe).
const std::vector<int>& UsableModes();
