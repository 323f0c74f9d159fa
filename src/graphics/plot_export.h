// Key "S" of the plot screen: the plot written as an SVG picture and a CSV of its numbers.
#pragma once
#include <string>

// Writes the plot on the screen as PLOTnn.SVG and PLOTnn.CSV in the working directory, nn the
// first number (01..99) free for both; returns the line that tells what was written, or why not.
std::string ExportPlot();
