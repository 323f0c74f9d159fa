#include "canal/canal_file.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "base/basic_text.h"
#include "base/take_item.h"
#include "library/library.h"
#include "library/library_build.h"
#include "platform/frontend.h"
#include "platform/host_files.h"
#include "platform/whole_file.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/form.h"
#include "ui/messages.h"

namespace {

constexpr int kCommentLines = 24;
constexpr int kCountLine = 27;  // line of the module count; lines 1..26 are title, comment and N
constexpr int kMaxListedUnknown = 16;

struct StoredPosition {
  int entry = 0;
  std::vector<std::string> values;
};

// What a canal file holds, read before anything in memory is changed.
struct StoredCanal {
  std::string title;
  std::vector<std::string> comment;
  int savedN = 0;
  std::vector<StoredPosition> positions;
  std::vector<std::string> unknown;  // titles matching no library module, with their positions
  std::vector<int> completed;        // positions (in memory) whose missing values took the defaults
  std::string damage;                // first fault found after the header; empty when whole
};

// `line` without the blanks at its start, at its end, or both (the lines are read in place, as
// views of the file's text).
std::string_view LTrimmed(std::string_view line) {
  const size_t b = line.find_first_not_of(' ');
  return b == std::string_view::npos ? std::string_view() : line.substr(b);
}
std::string_view Trimmed(std::string_view line) {
  const size_t e = line.find_last_not_of(' ');
  return LTrimmed(e == std::string_view::npos ? std::string_view() : line.substr(0, e + 1));
}

// Reads a number line: blanks, an optional sign and 1..9 digits, blanks. False for anything else.
bool ReadNumberLine(std::string_view line, int& value) {
  const std::string_view t = Trimmed(line);
  const bool signed_ = !t.empty() && (t[0] == '-' || t[0] == '+');
  const size_t digits = t.size() - (signed_ ? 1 : 0);
  if (digits == 0 || digits > 9) return false;
  int magnitude = 0;
  for (size_t i = t.size() - digits; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    magnitude = magnitude * 10 + (t[i] - '0');
  }
  value = t[0] == '-' ? -magnitude : magnitude;
  return true;
}

// The text of a quoted-text line: between its first and its last double quote (so a value holding
// a quote survives); a line without an opening quote is taken whole, trimmed.
std::string_view QuotedText(std::string_view line) {
  const std::string_view t = LTrimmed(line);
  if (t.empty() || t[0] != '"') return Trimmed(t);
  const size_t close = t.rfind('"');
  return close == 0 ? t.substr(1) : t.substr(1, close - 1);
}

std::string QuotedLine(const std::string& text) { return "\"" + text + "\""; }

std::string NumberLine(int n) { return Trim(Str(n)); }

// The library module whose title (without "*") is `title`; the last match wins; 0 when none.
int LibraryEntryOf(const std::string& title) {
  int found = 0;
  for (int e = 1; e <= State::LibCount; ++e) {
    const std::string& name = S.LibName(e);
    if (name.empty() || name[0] == '@') continue;
    const size_t star = name[0] == '*' ? 1 : 0;  // what ShownTitle leaves out
    if (name.size() - star == title.size() && name.compare(star, std::string::npos, title) == 0) found = e;
  }
  return found;
}

// The lines of a text one after another, as views of it: lines end with CR LF, LF or CR, and a
// last line without an end counts when it is not empty (the lines platform::SplitLines gives).
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}
  bool AtEnd() const { return at_ >= text_.size(); }
  // The next line; call only when not AtEnd().
  std::string_view Next() {
    const char* begin = text_.data() + at_;
    const size_t left = text_.size() - at_;
    const void* lf = std::memchr(begin, '\n', left);
    const size_t beforeLf = lf ? static_cast<size_t>(static_cast<const char*>(lf) - begin) : left;
    const void* cr = std::memchr(begin, '\r', beforeLf);
    const size_t end = at_ + (cr ? static_cast<size_t>(static_cast<const char*>(cr) - begin) : beforeLf);
    const std::string_view line = text_.substr(at_, end - at_);
    at_ = end + (end + 1 < text_.size() && text_[end] == '\r' && text_[end + 1] == '\n' ? 2 : 1);
    ++number_;
    return line;
  }
  // Number (from 1) of the line that Next() gives.
  int LineNumber() const { return number_; }

 private:
  std::string_view text_;
  size_t at_ = 0;    // where the next line begins
  int number_ = 1;
};

std::string CutShort(const std::string& path, int lineNumber) {
  return "File " + path + " is cut short: line" + Str(lineNumber) + " is missing";
}

std::string NotANumber(const std::string& path, int lineNumber) {
  return "File " + path + ": line" + Str(lineNumber) + " holds text where a number belongs";
}

// Reads the header (title, comment, N, count) of a canal file. False with `fault` when the file
// holds no canal.
bool ReadHeader(LineReader& in, const std::string& path, StoredCanal& canal, int& count, std::string& fault) {
  if (in.AtEnd()) {
    fault = "File " + path + " is empty";
    return false;
  }
  canal.title = in.Next();
  while (!in.AtEnd() && in.LineNumber() < kCountLine - 1) canal.comment.emplace_back(in.Next().substr(0, 80));
  for (int* number : {&canal.savedN, &count}) {
    if (in.AtEnd()) {
      fault = CutShort(path, in.LineNumber()) + "@It holds no canal";
      return false;
    }
    int line = in.LineNumber();
    if (!ReadNumberLine(in.Next(), *number)) {
      fault = NotANumber(path, line) + "@It holds no canal";
      return false;
    }
  }
  if (count < 0 || count > State::MaxModules) {
    fault = "File " + path + " gives" + Str(count) + " modules, at most" + Str(State::MaxModules) +
            " are possible@It holds no canal";
    return false;
  }
  return true;
}

// Values the file does not hold for a position (fewer lines than its module has parameters, or a
// file cut short) take the module's defaults, as a module newly put into the canal would have.
void CompleteWithDefaults(StoredPosition& p) {
  for (int k = static_cast<int>(p.values.size()) + 1; k <= S.LibParamCount(p.entry) && k <= State::MaxParams; ++k)
    p.values.push_back(S.LibDefault(p.entry, k));
}

// Reads one position; false with canal.damage set when the file is damaged there.
bool ReadPosition(LineReader& in, const std::string& path, int pos, StoredCanal& canal) {
  if (in.AtEnd()) {
    canal.damage = CutShort(path, in.LineNumber());
    return false;
  }
  const std::string title(QuotedText(in.Next()));
  StoredPosition p;
  p.entry = LibraryEntryOf(title);
  if (p.entry == 0) canal.unknown.push_back(QuotedLine(title) + " (position" + Str(pos) + ")");
  int count = 0;
  int line = in.LineNumber();
  if (in.AtEnd()) {
    canal.damage = CutShort(path, line);
    return false;
  }
  if (!ReadNumberLine(in.Next(), count)) {
    canal.damage = NotANumber(path, line);
    return false;
  }
  if (count < 0 || count > State::MaxParams) {
    canal.damage = "File " + path + ": line" + Str(line) + " gives" + Str(count) + " parameters, at most" +
                   Str(State::MaxParams) + " are possible";
    return false;
  }
  bool whole = true;
  for (int k = 1; k <= count && whole; ++k) {
    if (in.AtEnd()) {
      canal.damage = CutShort(path, in.LineNumber());
      whole = false;
    } else {
      p.values.emplace_back(Trimmed(QuotedText(in.Next())));
    }
  }
  if (p.entry != 0) {
    CompleteWithDefaults(p);
    if (static_cast<int>(p.values.size()) > count)
      canal.completed.push_back(static_cast<int>(canal.positions.size()) + 1);
    canal.positions.push_back(std::move(p));
  }
  return whole;
}

// Parses a whole canal file. False with `fault` when it holds no canal.
bool ParseCanal(const std::string& bytes, const std::string& path, StoredCanal& canal, std::string& fault) {
  LineReader in(bytes);
  int count = 0;
  if (!ReadHeader(in, path, canal, count, fault)) return false;
  for (int pos = 1; pos <= count; ++pos)
    if (!ReadPosition(in, path, pos, canal)) break;
  return true;
}

// Puts a parsed canal into the canal tables of the state.
void StoreCanal(const StoredCanal& canal) {
  for (int k = 1; k <= kCommentLines; ++k)
    S.CanalComment(k) = k <= static_cast<int>(canal.comment.size()) ? canal.comment[static_cast<size_t>(k - 1)] : "";
  for (int p = 0; p <= State::MaxModules; ++p) {
    S.CanalModule(p) = 0;
    for (int k = 1; k <= State::MaxParams; ++k) S.CanalParam(p, k).clear();
  }
  S.CanalCount = static_cast<int>(canal.positions.size());
  for (int p = 1; p <= S.CanalCount; ++p) {
    const StoredPosition& stored = canal.positions[static_cast<size_t>(p - 1)];
    S.CanalModule(p) = stored.entry;
    // A file may hold "n" where the screen would have stored "N": values are kept as typed ones
    // (which changes only small letters: a value without one is kept as it is, unlooked at).
    for (size_t k = 0; k < stored.values.size(); ++k) {
      const int param = static_cast<int>(k) + 1;
      const std::string& value = stored.values[k];
      const bool small = std::any_of(value.begin(), value.end(), [](char c) { return c >= 'a' && c <= 'z'; });
      S.CanalParam(p, param) = small ? AsFieldHolds(LibraryFieldType(stored.entry, param), value) : value;
    }
  }
}

// Names the positions whose missing values were completed, a few to a line.
std::string CompletedMessage(const std::string& path, const std::vector<int>& positions) {
  std::string text = "Parameter values missing in " + path + "@take the module's defaults at position";
  if (positions.size() > 1) text += "s";
  std::string line;
  for (size_t i = 0; i < positions.size(); ++i) {
    std::string item = Trim(Str(positions[i])) + (i + 1 < positions.size() ? "," : "");
    if (line.size() + item.size() > 60) {
      text += line + "@";
      line.clear();
    }
    line += " " + item;
  }
  return text + line + "@Check them on screen #3 before computing";
}

std::string UnknownModulesMessage(const std::vector<std::string>& unknown) {
  std::string text = "Modules not found in the library, positions skipped:";
  for (size_t i = 0; i < unknown.size() && i < kMaxListedUnknown; ++i) text += "@" + unknown[i];
  if (unknown.size() > kMaxListedUnknown)
    text += "@and" + Str(static_cast<double>(unknown.size() - kMaxListedUnknown)) + " more";
  return text;
}

// Title and parameter count of canal position `pos` as its module gives them at "BEGIN"
// (the library table when the entry has no module).
void ModuleHeading(int pos, std::string& title, int& count) {
  int entry = S.CanalModule(pos);
  std::string exists, header;
  S.Action = "BEGIN";
  Dispatch(entry, exists, header);
  if (exists == "N" || !header.empty()) {
    title = S.LibName(entry);
    count = S.LibParamCount(entry);
  } else {
    title = S.Title;
    count = S.ParamCount;
  }
  title = ShownTitle(title);
  if (count < 0) count = 0;
  if (count > State::MaxParams) count = State::MaxParams;
}

}  // namespace

bool ReadCanalTitle(const std::string& name, std::string& title) {
  std::string bytes, fault;
  StoredCanal canal;
  if (!platform::IsPlainName(name) || platform::ReadFile("STOCK\\" + name + ".CAN", bytes) != platform::ReadResult::kRead ||
      !ParseCanal(bytes, "STOCK\\" + name + ".CAN", canal, fault))
    return false;
  title = canal.title;
  return true;
}

bool LoadCanal(const std::string& name, std::vector<std::string>* damage) {
  if (!platform::IsPlainName(name)) {
    MessageBox("Canal name refused: " + name + "@Use 1 to 8 letters or digits, without path or extension");
    return false;
  }
  std::string path = "STOCK\\" + name + ".CAN";
  std::string bytes;
  const platform::ReadResult read = platform::ReadFile(path, bytes);
  if (read != platform::ReadResult::kRead) {
    MessageBox("File " + path + " " + platform::ReadProblem(read));
    return false;
  }
  StoredCanal canal;
  std::string fault;
  if (!ParseCanal(bytes, path, canal, fault)) {
    MessageBox(fault);
    return false;
  }
  Cls();
  S.CanalTitle = canal.title;
  std::string shown = Left(canal.title, 80);
  int col = CInt(40 - static_cast<double>(shown.size()) / 2);
  Locate(12, col < 1 ? 1 : col);
  Print(shown);
  platform::Front().Sleep(1);
  Cls();
  if (canal.savedN != S.N)
    MessageBox("This canal has been saved with N = " + Str(canal.savedN) + " and not" + Str(S.N) +
               "@Modify N, or check parameters of every module");
  Cls();
  ShowPatient();
  StoreCanal(canal);
  std::vector<std::string> messages;
  if (!canal.unknown.empty()) messages.push_back(UnknownModulesMessage(canal.unknown));
  if (!canal.damage.empty()) messages.push_back(canal.damage + "@What could be read has been kept");
  if (!canal.completed.empty()) messages.push_back(CompletedMessage(path, canal.completed));
  for (const std::string& m : messages) MessageBox(m);
  if (damage) *damage = messages;
  S.CanalEdited = false;
  return true;
}

std::string CanalFileText(const std::string& title) {
  std::string out;
  auto line = [&out](const std::string& text) { out += text + "\r\n"; };
  line(title);
  for (int k = 1; k <= kCommentLines; ++k) line(S.CanalComment(k));
  line(NumberLine(S.N));
  line(NumberLine(S.CanalCount));
  // The "BEGIN" calls overwrite the mailbox; it is put back so that a caller loses nothing.
  std::string action = S.Action, moduleTitle = S.Title;
  int paramCount = S.ParamCount;
  Array<std::string> params = S.Param;
  for (int p = 1; p <= S.CanalCount; ++p) {
    std::string moduleName;
    int count = 0;
    ModuleHeading(p, moduleName, count);
    line(QuotedLine(moduleName));
    line(NumberLine(count));
    for (int k = 1; k <= count; ++k) line(QuotedLine(S.CanalParam(p, k)));
  }
  S.Action = action;
  S.Title = moduleTitle;
  S.ParamCount = paramCount;
  S.Param = params;
  return out;
}

bool WriteCanalFile(const std::string& dosPath, const std::string& title) {
  if (!platform::WriteWholeFile(dosPath, CanalFileText(title))) return false;
  S.CanalTitle = title;
  return true;
}
