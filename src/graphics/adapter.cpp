/*
 * Asks the graphics layer which modes of a fixed table it can set and keeps the outcome in the
 * shared state S. The plot geometry is then looked up there by mode. The last usable row wins, so
 * the order of the rows is also a ranking.
 */
#include "graphics/adapter.h"

#include "platform/framebuffer.h"
#include "state/state.h"

namespace {

struct AdapterRow {
  int mode;
  const char* name;
  GraphGeometryValues geometry;
};

// In probing order.
const AdapterRow kAdapters[] = {
    {2, "CGA", {640, 200, 25, 8, 8}},           {3, "HERCULES", {720, 348, 25, 9, 14}},
    {4, "ATT-OLIVETTI", {640, 400, 25, 8, 16}}, {9, "EGA", {640, 344, 43, 8, 8}},
    {11, "VGA", {640, 480, 60, 8, 8}},
};

}  // namespace

bool ProbeAdapters() {
  S.UsableModes.clear();
  int last = 0;
  bool egaMode = false;
  for (const AdapterRow& a : kAdapters) {
    // Asked, not set: a probe that switched modes would clear a frame buffer per mode for nothing.
    if (!platform::Graphics().CanSetMode(a.mode)) continue;
    S.UsableModes.push_back(a.mode);
    last = a.mode;
    if (a.mode == 9) egaMode = true;
  }
  // Done even when no mode was usable; S.Adapter and S.GraphMode then keep their former values.
  platform::Graphics().SetMode(0);
  S.ScreenMode = 0;
  if (last == 0) return false;
  S.Adapter = last;
  S.GraphMode = last == 11 && egaMode ? 9 : last;
  return true;
}

std::string AdapterName(int adapter) {
  for (const AdapterRow& a : kAdapters)
    if (a.mode == adapter) return a.name;
  return "";
}

GraphGeometryValues GraphGeometry() {
  for (const AdapterRow& a : kAdapters)
    if (a.mode == S.GraphMode) return a.geometry;
  return GraphGeometryValues{};
}

const std::vector<int>& UsableModes() { return S.UsableModes; }
