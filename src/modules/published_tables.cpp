/*
 * Collects the tables that modules publish while keeping is switched on, each stamped with the
 * current canal position.
 */
#include "modules/published_tables.h"

#include <utility>

#include "state/state.h"

namespace {

struct Kept {
  bool on = false;
  std::vector<PublishedTable> tables;
};
Kept kept;

}  // namespace

// Replacing the whole record empties the list both ways, so the tables must be read before keeping
// is stopped.
void KeepPublishedTables(bool keep) { kept = Kept{keep, {}}; }

void PublishTable(PublishedTable table) {
  if (!kept.on) return;
  table.position = S.CurrentPos;
  kept.tables.push_back(std::move(table));
}

const std::vector<PublishedTable>& PublishedTables() { return kept.tables; }
