#include "library/library_build.h"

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

// The MODULE.TXT lines of the module just called at "BEGIN".
std::string ListingOfModule() {
  std::string text = ShownTitle(S.Title) + kLineEnd + NumText(S.ParamCount) + "parameters" + kLineEnd;
  for (int p = 1; p <= S.ParamCount; ++p) text += "    " + Trim(S.Param(p)) + kLineEnd;
  return text;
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
  S.FieldUnit(k) = Right(Space(6) + text, 7);
}

void ParseDefinitions() {
  for (int k = 1; k <= S.ParamCount; ++k) ParseDefinition(k, S.Param(k));
}

void BuildLibrary(std::string* listing) {
  for (int entry = 1; entry <= State::LibCount; ++entry) {
    S.Action = "BEGIN";
    S.Title.clear();
    S.ParamCount = 0;
    std::string exists, header;
    Dispatch(entry, exists, header);
    S.LibName(entry).clear();
    S.LibParamCount(entry) = 0;
    for (int p = 1; p <= State::MaxParams; ++p) S.LibDefault(entry, p).clear();
    if (exists == "N") continue;
    if (!header.empty()) {
      S.LibName(entry) = header;
      continue;
    }
    S.LibName(entry) = S.Title;
    S.LibParamCount(entry) = S.ParamCount;
    for (int p = 1; p <= S.ParamCount; ++p) {
      std::string text = S.Param(p), item;
      TakeItem(text, item, kSep);  // the label
      TakeItem(text, item, kSep);
      S.LibDefault(entry, p) = Trim(item);
    }
    if (listing) *listing += ListingOfModule();
  }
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
