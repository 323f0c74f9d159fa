/*
 * Converts the settings in S to the text of RS.VAL and back. Reading goes from ReadSettingsFile to
 * ApplySettingsText, which cuts each line to its field and checks every field on its own, so one
 * bad line does not spoil the others. A line is known only by its place, so the writer and the
 * reader must keep the same order. A living SettingsReadOnce, reached through readOnce, holds the
 * outcome of the first read for later ones.
 */
#include "driver/rs_val.h"

#include <vector>

#include "base/basic_text.h"
#include "driver/settings.h"
#include "platform/host_files.h"
#include "platform/whole_file.h"
#include "state/state.h"

namespace {

const char kFileName[] = "RS.VAL";
const char kLineEnd[] = "\r\n";
constexpr int kLineCount = 13;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// One value as a sequential read gives it: a quoted text up to its closing quote, else the
// characters up to the first comma, without surrounding blanks.
std::string FieldOf(const std::string& line) {
  std::string t = LTrim(line);
  if (!t.empty() && t[0] == '"') {
    // Without a closing quote the rest of the line is taken. Blanks inside the quotes are kept.
    size_t close = t.find('"', 1);
    return t.substr(1, close == std::string::npos ? std::string::npos : close - 1);
  }
  return Trim(t.substr(0, t.find(',')));
}

// An integer written with digits only (an optional sign first), within -32768..32767.
bool ReadInteger(const std::string& field, int& value) {
  size_t i = field.size() > 0 && (field[0] == '-' || field[0] == '+') ? 1 : 0;
  // Six characters hold a sign and five digits, as in -32768; an empty field or a lone sign is
  // refused.
  if (i == field.size() || field.size() > 6) return false;
  for (size_t j = i; j < field.size(); ++j)
    if (field[j] < '0' || field[j] > '9') return false;
  double v = Val(field);
  if (v < -32768 || v > 32767) return false;
  value = static_cast<int>(v);
  return true;
}

void SetColor(const std::string& field, int& colour) {
  int c;
  if (ReadInteger(field, c) && IsValidColor(c)) colour = c;
}

// The match is exact: "yes" leaves the item as it was.
void SetChoice(const std::string& field, std::string& item, std::initializer_list<const char*> choices) {
  for (const char* c : choices)
    if (field == c) item = field;
}

// Only printable characters other than the quote, so the path survives a write and a read.
bool IsPrintablePath(const std::string& path) {
  for (unsigned char c : path)
    if (c < 32 || c > 126 || c == '"') return false;
  return true;
}

}  // namespace

std::string SettingsFileText() {
  std::vector<std::string> lines = {
      LTrim(Str(S.ColorFrame)), LTrim(Str(S.ColorKeys)), LTrim(Str(S.ColorTitle)), LTrim(Str(S.ColorWarn)),
      LTrim(Str(S.ColorBack)),  Quoted(S.Pause),         Quoted(S.Storage),        Quoted(S.FilterView),
      Quoted(S.TimeUnit),       Quoted(S.FreqUnit),      Quoted(S.TempPath),       Quoted(Str(S.N)),
      Quoted(S.CanalToRestore),
  };
  std::string text;
  for (const std::string& l : lines) text += l + kLineEnd;
  return text;
}

void ApplySettingsText(const std::string& text) {
  std::vector<std::string> lines = platform::SplitLines(text);
  // An empty filler would not do: an empty field is a valid temporary path and canal to restore,
  // so a short file would clear both. Lines past the thirteenth are dropped.
  lines.resize(kLineCount, std::string(1, '\0'));  // a missing line matches nothing below
  std::vector<std::string> f;
  for (int i = 0; i < kLineCount; ++i) f.push_back(FieldOf(lines[static_cast<size_t>(i)]));

  SetColor(f[0], S.ColorFrame);
  SetColor(f[1], S.ColorKeys);
  SetColor(f[2], S.ColorTitle);
  SetColor(f[3], S.ColorWarn);
  SetColor(f[4], S.ColorBack);
  SetChoice(f[5], S.Pause, {"YES", "NO"});
  SetChoice(f[6], S.Storage, {"A", "F"});
  SetChoice(f[7], S.FilterView, {"LAST", "ALL"});
  // Must follow both choices above, since it overrides whatever filter view the file gave.
  if (S.Storage == "F") S.FilterView = "///////";
  if (TimeUnitFactor(f[8], S.Ut)) S.TimeUnit = f[8];
  if (FreqUnitFactor(f[9], S.Uf)) S.FreqUnit = f[9];
  // An empty path is accepted untested; TestTempPath runs only on a path that passed the two text
  // checks.
  if (f[10].empty() || (IsPrintablePath(f[10]) && EndsWithSeparator(f[10]) && TestTempPath(f[10]))) S.TempPath = f[10];
  double n = Val(f[11]);
  const int rounded = ClampToInt(n);
  if (IsValidN(rounded)) S.N = rounded;
  if (f[12].empty() || platform::IsPlainName(f[12])) S.CanalToRestore = f[12];
}

namespace {
SettingsReadOnce* readOnce = nullptr;  // none outside a list of runs
}

// Remembering the outer one lets these objects nest, provided they are destroyed in reverse order
// of creation.
SettingsReadOnce::SettingsReadOnce() : outer_(readOnce) { readOnce = this; }

SettingsReadOnce::~SettingsReadOnce() { readOnce = outer_; }

bool ReadSettingsFile() {
  std::string text;
  SettingsReadOnce* once = readOnce;
  if (once && once->read_) {
    if (!once->found_) return false;
    // Applied afresh each time, so settings changed by the previous run return to the file's valid
    // values.
    ApplySettingsText(once->text_);
    return true;
  }
  const bool found = platform::ReadWholeFile(kFileName, text);  // (not when missing, or no regular file)
  // Recorded even when the read failed, so a file that appears later is still reported as absent.
  if (once) {
    once->read_ = true;
    once->found_ = found;
    once->text_ = text;
  }
  if (!found) return false;
  ApplySettingsText(text);
  return true;
}

bool WriteSettingsFile() { return static_cast<bool>(platform::WriteWholeFile(kFileName, SettingsFileText())); }
