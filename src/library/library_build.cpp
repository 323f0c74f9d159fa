#include "library/library_build.h"

#include <string>
#include <vector>

#include "base/basic_text.h"
#include "base/take_item.h"
#include "library/library.h"
#include "platform/frontend.h"
#include "platform/whole_file.h"
#include "state/state.h"
#include "ui/messages.h"

namespace {

const char kSep[] = "\xB3";
const char kLineEnd[] = "\r\n";

// Replaces the first occurrence of `from` in `text` by `to`.
void ReplaceFirst(std::string& text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
}

// The MODULE.TXT lines of a module.
std::string ListingOfModule(const ModuleDescriptor& module) {
  std::string text = ShownTitle(module.title) + kLineEnd + NumText(static_cast<double>(module.params.size())) +
                     "parameters" + kLineEnd;
  for (const std::string& definition : module.params) text += "    " + Trim(definition) + kLineEnd;
  return text;
}

// The library tables as the state record holds them, and the MODULE.TXT text, made from the
// descriptions once per process.
struct LibraryTables {
  std::string names[State::LibCount + 1];
  int paramCounts[State::LibCount + 1] = {};
  std::string defaults[State::LibCount + 1][State::MaxParams + 1];  // 1..MaxParams, "" past the last
  std::vector<std::string> fieldTypes[State::LibCount + 1];
  std::string listing;
};

LibraryTables MakeTables() {
  LibraryTables t;
  for (int entry = 1; entry <= State::LibCount; ++entry) {
    if (const char* header = LibraryHeader(entry)) {
      t.names[entry] = header;
      continue;
    }
    const ModuleDescriptor* module = LibraryModule(entry);
    if (!module) continue;
    t.names[entry] = module->title;
    t.paramCounts[entry] = static_cast<int>(module->params.size());
    int param = 0;
    for (const std::string& definition : module->params) {
      std::string text = definition, item;
      TakeItem(text, item, kSep);  // the label
      TakeItem(text, item, kSep);
      if (++param <= State::MaxParams) t.defaults[entry][param] = Trim(item);
      TakeItem(text, item, kSep);  // the width
      TakeItem(text, item, kSep);
      t.fieldTypes[entry].push_back(item);
    }
    t.listing += ListingOfModule(*module);
  }
  return t;
}

const LibraryTables& Tables() {
  static const LibraryTables tables = MakeTables();
  return tables;
}

// `to` made equal to `from`, written only where it differs: the tables of a run are most often
// those the run before left, which then cost a comparison.
void AssignWhereDifferent(std::string& to, const std::string& from) {
  if (to != from) to = from;
}

}  // namespace

void ParseDefinition(int k, const std::string& definition) {
  std::string text = definition, item;
  TakeItem(text, item, kSep);
  S.FieldLabel(k) = RTrim(item);
  TakeItem(text, item, kSep);  // the default: not a field attribute
  TakeItem(text, item, kSep);
  double width = Val(item);
  S.FieldWidth(k) = ClampToInt(width);
  TakeItem(text, item, kSep);
  S.FieldType(k) = item;
  ReplaceFirst(text, "UF", S.FreqUnit);
  ReplaceFirst(text, "UT", S.TimeUnit);
  // The padding comes after the unit names are put in, so it fits the final text: "Hz" gets five
  // spaces in front, a longer unit keeps its last 7 characters, and an empty one gives just 6
  // spaces.
  S.FieldUnit(k) = Right(Space(6) + text, 7);
}

void ParseDefinitions() {
  for (int k = 1; k <= S.ParamCount; ++k) ParseDefinition(k, S.Param(k));
}

std::string LibraryFieldType(int entry, int param) {
  if (entry < 1 || entry > State::LibCount || param < 1) return "";
  const std::vector<std::string>& types = Tables().fieldTypes[entry];
  return param <= static_cast<int>(types.size()) ? types[static_cast<size_t>(param - 1)] : "";
}

void BuildLibrary(std::string* listing) {
  const LibraryTables& t = Tables();
  for (int entry = 1; entry <= State::LibCount; ++entry) {
    AssignWhereDifferent(S.LibName(entry), t.names[entry]);
    S.LibParamCount(entry) = t.paramCounts[entry];
    for (int p = 1; p <= State::MaxParams; ++p) AssignWhereDifferent(S.LibDefault(entry, p), t.defaults[entry][p]);
  }
  if (listing) *listing += t.listing;
}

int WriteModuleListing() {
  std::string listing;
  BuildLibrary(&listing);
  S.ColorFrame = 7;
  S.ColorKeys = 7;
  MessageBox("Writing file MODULE.TXT");
  const platform::FileWrite w = platform::WriteWholeFile("STOCK\\MODULE.TXT", listing);
  if (w) return 0;
  platform::Front().Report("telvanor: STOCK/MODULE.TXT cannot be written: " + w.Problem());
  MessageBox("The file STOCK\\MODULE.TXT could not be written@(is there a directory STOCK here ?)");
  return 1;
}
