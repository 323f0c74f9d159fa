/*
 * Maps the library's entry numbers to group headers and module procedures, and holds two small
 * text helpers. The procedures take no argument, so a caller of Dispatch sets the shared state
 * they work from, such as S.Action, beforehand.
 */
#include "driver/library.h"

#include "driver/state.h"
#include "graphics/graphics_module.h"
#include "modules/analog/raised_cosine_filter.h"
#include "modules/digital/coherent_demodulation.h"
#include "modules/digital/digital_modulator.h"
#include "modules/digital/gaussian_noise.h"

namespace {

struct LibraryEntry {
  int number;
  const char* header;  // group header text, or nullptr for a module
  ModuleProc proc;
};

// The whole library in number order. Numbers not listed have no module.
const LibraryEntry kLibrary[] = {
    {1, "@Utilities", nullptr},        {3, nullptr, GraphicsModule},        {12, "@General purpose", nullptr},
    {14, nullptr, RaisedCosineFilter}, {24, nullptr, GaussianNoise},        {27, "@Digital", nullptr},
    {29, nullptr, DigitalModulator},   {30, nullptr, CoherentDemodulation}, {40, "@Analog", nullptr},
};

}  // namespace

// Entry 12 gives the header "@General purpose", 14 runs RaisedCosineFilter with `header` left
// empty, and 2, not in the table, gives `exists` "N".
void Dispatch(int entry, std::string& exists, std::string& header) {
  exists = "Y";
  header = "";
  for (const LibraryEntry& e : kLibrary) {
    if (e.number != entry) continue;
    if (e.header) {
      header = e.header;
    } else {
      e.proc();
    }
    return;
  }
  exists = "N";
}

// Cuts the first item off `text`: with "@", "@@A@B@" gives "A" and leaves "B@". An item counts
// only if a separator follows it; a last "B" alone gives an empty item and stays in `text`.
void TakeItem(std::string& text, std::string& item, const std::string& sep) {
  if (sep.empty()) {
    item.clear();
    return;
  }
  while (text.compare(0, sep.size(), sep) == 0) text.erase(0, sep.size());
  size_t c = text.find(sep);
  if (c == std::string::npos) {
    item.clear();
    return;
  }
  item = text.substr(0, c);
  text.erase(0, c + sep.size());
}

std::string ShownTitle(const std::string& libName) {
  return !libName.empty() && libName[0] == '*' ? libName.substr(1) : libName;
}
