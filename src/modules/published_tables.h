// The tables a module prints (the bit-error-rate module's rates and degradations), kept as data for
// the report of a batch run while it asks for them: the same texts as the screen shows.
#pragma once
#include <string>
#include <vector>

struct PublishedTable {
  int position = 0;                               // canal position of the module
  std::string caption;                            // what the table holds
  std::vector<std::string> headers;               // one per column
  std::vector<std::vector<std::string>> rows;     // one text per column, as printed (trimmed)
};

// Starts keeping the tables (none kept), or stops; off, as at the start of the program, nothing is kept.
void KeepPublishedTables(bool keep);
// Adds `table` when tables are kept (CurrentPos is its position).
void PublishTable(PublishedTable table);
const std::vector<PublishedTable>& PublishedTables();
