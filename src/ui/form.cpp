#include "ui/form.h"

#include <algorithm>
#include <vector>

#include "base/basic_text.h"
#include "base/csv_text.h"
#include "base/take_item.h"
#include "platform/frontend.h"
#include "platform/keys.h"
#include "platform/text_screen.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/messages.h"

namespace {

constexpr int kRefusedHz = 400;
constexpr int kCommaListHz = 100;
constexpr int kMaxChoices = 9;
constexpr int kNoKey = -1;  // ch/scan left unchanged by WaitKey: no key can be read (waits skipped)

const char* const kAnyCharHint = "31 < ASCII code < 164";
const char* const kLettersHint = "0 .. 9   A .. Z   a .. z";

// What a field type allows: accepted characters, case folding, hint and check on validation.
struct FieldRules {
  enum Kind { kText, kChoice } kind = kText;
  std::string extra;     // characters accepted besides digits (letters and "any" aside)
  bool digits = true;    // digits accepted
  bool letters = false;  // A..Z and a..z accepted
  bool anyChar = false;  // every code 32..163 accepted
  bool upper = false;    // lower-case letters turned to upper case
  bool notZero = false;  // the value must not read as 0
  int commas = -1;       // exact number of commas required (comma lists), -1 none
  bool range = false;    // digit-range type: value between rangeLow and rangeHigh
  double rangeLow = 0, rangeHigh = 0;
  int choiceStart = 0;       // choice fields: character of the label where the choices begin
  bool choiceUpper = false;  // choice result in upper case ("FL") or as written ("fl")
  const char* hint = "";     // shown on the key line after the editing keys
};

// True for "0".."9".
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The rules of a field type, trimmed and without its "@" prefix.
FieldRules RulesOf(const std::string& type) {
  FieldRules r;
  const std::string t = Trim(type);
  if (t == "CHIF" || t == "CHI0") {
    r.extra = "-+.dD";
    r.hint = "0 1 2 3 4 5 6 7 8 9 D + - .";
  } else if (t == "CHI+" || t == "CH+0") {
    r.extra = "+.dD";
    r.hint = "0 1 2 3 4 5 6 7 8 9 D + .";
  } else if (t == "ENTI" || t == "ENT0") {
    r.extra = "-";
    r.hint = "0 1 2 3 4 5 6 7 8 9 + -";
  } else if (t == "ENT+" || t == "EN+0") {
    r.hint = "0 1 2 3 4 5 6 7 8 9 ";
  } else if (t == "LETT" || t == "ULET") {
    r.letters = true;
    r.upper = t == "ULET";
    r.hint = kLettersHint;
  } else if (t == "DOS") {
    r.letters = true;
    r.upper = true;
    r.extra = "@#^{}()!$&-_'~%";
    r.hint = "0..9  A..Z  a..z @#^{}()!$&-_'~%";
  } else if (t == "YYNN") {
    r.digits = false;
    r.extra = "ynYN";
    r.upper = true;
    r.hint = "y n Y N";
  } else if (t.size() == 4 && (t.compare(0, 2, "FL") == 0 || t.compare(0, 2, "fl") == 0) && IsDigit(t[2]) &&
             IsDigit(t[3])) {
    r.kind = FieldRules::kChoice;
    r.choiceStart = (t[2] - '0') * 10 + (t[3] - '0');
    r.choiceUpper = t[0] == 'F';
    return r;
  } else if (t.empty() || t.compare(0, 2, "CO") == 0) {
    r.anyChar = true;
    r.hint = kAnyCharHint;
    if (!t.empty()) {
      double n = Val(t.substr(2));
      r.commas = std::max(ClampToInt(n), 1) - 1;
    }
  } else {
    r.range = true;
    r.rangeLow = Val(t.substr(0, 1));
    r.rangeHigh = Val(t.substr(t.size() - 1));
    return r;
  }
  // The numeric types ending in "0" refuse a zero; a comma list "CO10" is checked by its commas
  // only, so that a list whose first value is 0 stays valid.
  r.notZero = r.commas < 0 && !t.empty() && t.back() == '0';
  return r;
}

// The character to insert for key code `ch`, or 0 when the type refuses it.
char Accepted(const FieldRules& r, int ch) {
  if (ch < platform::kSpace || ch > 255) return 0;
  const char c = static_cast<char>(ch);
  const bool isLetter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  bool ok = (r.anyChar && ch <= 163) || (r.digits && IsDigit(c)) || (r.letters && isLetter) ||
            (!r.extra.empty() && r.extra.find(c) != std::string::npos);
  if (!ok) return 0;
  return r.upper ? UCase(std::string(1, c))[0] : c;
}

// The geometry of one field on its row: label column, field columns EndCol - Width + 1 .. EndCol.
struct FieldPlace {
  int row, startCol, endCol, width;
  int FirstCol() const { return endCol - width + 1; }
};

// `text` right-aligned in `width` columns, padded with blanks on the left or cut to its last characters.
std::string RightAligned(const std::string& text, int width) { return Right(Space(width) + text, width); }

// `text` at (row, col) in colour fg on bg.
void DrawAt(int row, int col, const std::string& text, int fg, int bg) {
  Color(fg, bg);
  Locate(row, col);
  Print(text);
}

// The field's columns in normal colours (7 on ColorBack) or in inverse video (ColorBack on 7).
void DrawNormal(const FieldPlace& f, const std::string& text) { DrawAt(f.row, f.FirstCol(), text, 7, S.ColorBack); }
void DrawInverse(const FieldPlace& f, const std::string& text) { DrawAt(f.row, f.FirstCol(), text, S.ColorBack, 7); }

// Label, dots and the value right-aligned in the field's columns (in 7 on ColorBack).
void DrawLayout(const FieldPlace& f, const std::string& label, const std::string& value) {
  const int room = std::max(f.FirstCol() - f.startCol, 0);
  std::string lead = Left(label, std::min<int>(static_cast<int>(label.size()), room));
  const int dots = (f.endCol - f.startCol - f.width) - static_cast<int>(label.size()) - 2;
  if (dots > 0) lead += RepeatChar(dots, '.');
  lead = Left(lead + Space(room), room);
  Locate(f.row, f.startCol);
  Print(lead);
  DrawNormal(f, RightAligned(value, f.width));
}

// The key line of an edit: arrows, ENTER, and for text fields the editing keys and the type's hint.
void DrawKeyLine(const FieldRules& r) {
  ClearKeyLine();
  Print("\x19  ENTER");
  Color(S.ColorWarn, 0);
  Print("  \x1B  \x1A");
  if (r.kind == FieldRules::kChoice) return;
  Locate(25, 16);
  Color(S.ColorKeys, 0);
  Print(Left(std::string("  HOME  FIN  DEL  BACKSPACE  ") + r.hint, platform::TextScreen::kCols - 15));
}

// Reads the next key into ch/scan; the first one may come from the value ("@" types).
struct KeySource {
  bool fromValue;
  char first;
  void Next(int& ch, int& scan) {
    if (fromValue) {
      fromValue = false;
      ch = static_cast<unsigned char>(first);
      scan = 0;
      return;
    }
    ch = scan = kNoKey;
    WaitKey(0, ch, scan);
  }
};

// The check run when DOWN or ENTER ends the edit; false (after the beep or message) to keep editing.
bool Validate(const FieldRules& r, const std::string& value) {
  if (r.notZero && Val(value) == 0) {
    Beep(kRefusedHz);
    return false;
  }
  if (r.commas >= 0 && std::count(value.begin(), value.end(), ',') != r.commas) {
    Beep(kCommaListHz);
    MessageBox("Enter " + Str(r.commas + 1) + " value(s) separated by " + Str(r.commas) + " comma(s) !");
    return false;
  }
  if (r.range) {
    const double v = Val(value);
    if (v < r.rangeLow || v > r.rangeHigh) {
      Beep(kRefusedHz);
      return false;
    }
  }
  return true;
}

// Text fields: insertion before the cursor, cursor and deletion keys, validation at DOWN/ENTER.
// With `escaped`, ESC (or no key at all) leaves the field: its value is shown again unchanged and
// *escaped set.
std::string EditText(const FieldPlace& f, const FieldRules& r, const std::string& value, KeySource keys, bool emptyType,
                     bool* escaped = nullptr) {
  const int w = f.width;
  std::string typed = Left(value + Space(w), w);
  int p = w;
  bool fresh = true;  // no key yet: the first accepted character replaces the old value
  for (;;) {
    DrawInverse(f, typed);
    Locate(f.row, f.FirstCol() + p - 1);
    ShowCursor(true);
    int ch, scan;
    keys.Next(ch, scan);
    const bool noKey = ch == kNoKey && scan == kNoKey;
    if (escaped && (noKey || ch == platform::kEsc)) {
      *escaped = true;
      DrawNormal(f, RightAligned(Trim(value), w));
      return Trim(value);
    }
    if (noKey || ch == platform::kEnter || scan == platform::kDown) {
      const std::string v = Trim(typed);
      if (noKey || Validate(r, v)) {
        DrawNormal(f, RightAligned(v, w));
        return v;
      }
      continue;
    }
    if (ch == 0) {
      fresh = false;
      switch (scan) {
        case platform::kHome:
          for (p = 1; p < w && typed[p - 1] == ' ';) ++p;
          break;
        case platform::kLeft:
          if (w > 1 && p > 1 && (emptyType || typed[p - 2] != ' ')) --p;
          break;
        case platform::kRight:
          if (p < w) ++p;
          break;
        case platform::kEnd:
          p = w;
          break;
        case platform::kDel:
          typed = " " + typed.erase(p - 1, 1);
          if (p < w) ++p;
          break;
        default:
          Beep(kRefusedHz);
      }
      continue;
    }
    if (ch == platform::kBackspace) {
      fresh = false;
      if (p > 1) {
        if (emptyType || typed[w - 2] != ' ')
          typed = " " + typed.erase(p - 2, 1);
        else
          typed = Space(w);
      }
      continue;
    }
    const char c = Accepted(r, ch);
    if (!c) {
      Beep(kRefusedHz);
      continue;
    }
    if (fresh) typed = Space(w);
    fresh = false;
    if (w == 1) {
      typed = std::string(1, c);
    } else if (p == w) {
      if (typed[0] == ' ')
        typed = typed.substr(1) + c;
      else
        typed[w - 1] = c;
    } else if (p == 1) {
      typed[0] = c;  // nothing left of the cursor to push aside: the character takes position 1
    } else {
      typed = typed.substr(1, p - 2) + c + typed.substr(p - 1);
    }
  }
}

// The choices of a choice field: the label's words from character `start` on (1-based; 0 = all).
std::vector<std::string> ChoicesOf(const std::string& label, int start) {
  std::string text = Trim(start > 1 ? Mid(label, start) : label);
  std::vector<std::string> choices;
  std::string item;
  while (static_cast<int>(choices.size()) < kMaxChoices) {
    TakeItem(text, item, " ");
    if (item.empty()) {
      if (!text.empty()) choices.push_back(text);
      break;
    }
    choices.push_back(item);
  }
  return choices;
}

// Choice fields: LEFT and RIGHT move over the choices drawn in the label, DOWN/ENTER takes one.
std::string EditChoice(const FieldPlace& f, const FieldRules& r, const std::string& label, const std::string& value,
                       KeySource keys) {
  const std::vector<std::string> choices = ChoicesOf(label, r.choiceStart);
  if (choices.empty()) {
    DrawNormal(f, RightAligned(Trim(value), f.width));
    return Trim(value);
  }
  int current = 0;
  for (size_t k = 0; k < choices.size(); ++k)
    if (UCase(choices[k]) == UCase(Trim(value))) current = static_cast<int>(k);
  auto slotCol = [&](int k) { return f.startCol + r.choiceStart + k * (f.width + 1); };
  auto drawSlot = [&](int k, bool inverse) {
    const std::string text = RightAligned(choices[k], f.width);
    if (inverse)
      DrawAt(f.row, slotCol(k), text, S.ColorBack, 7);
    else
      DrawAt(f.row, slotCol(k), text, 7, S.ColorBack);
  };
  const int last = static_cast<int>(choices.size()) - 1;
  for (;;) {
    drawSlot(current, true);
    Locate(f.row, slotCol(current));
    ShowCursor(true);
    int ch, scan;
    keys.Next(ch, scan);
    const bool noKey = ch == kNoKey && scan == kNoKey;
    if (noKey || ch == platform::kEnter || scan == platform::kDown) break;
    const int next = scan == platform::kRight  ? std::min(current + 1, last)
                     : scan == platform::kLeft ? std::max(current - 1, 0)
                                               : current;
    if (ch == 0 && next != current) {
      drawSlot(current, false);
      current = next;
    }
  }
  const std::string chosen = r.choiceUpper ? UCase(choices[current]) : choices[current];
  DrawNormal(f, RightAligned(chosen, f.width));
  return Trim(chosen);
}

}  // namespace

namespace {

// EditField, for a field ESC may leave when `escaped` is given.
std::string EditFieldIn(const std::string& label, const std::string& value, const std::string& mode, int width,
                        const std::string& type, int startCol, int endCol, bool* escaped) {
  std::string t = Trim(type);
  const bool firstFromValue = !t.empty() && t[0] == '@';
  if (firstFromValue) t = Trim(t.substr(1));
  FieldPlace f;
  f.row = CsrLin();
  f.endCol = std::min(std::max(endCol, 1), platform::TextScreen::kCols);
  f.startCol = std::min(std::max(startCol, 1), f.endCol);
  f.width = std::min(std::max(width, 0), f.endCol);
  DrawLayout(f, label, value);
  if (mode == "ALL") return Trim(value);

  if (f.width < 1) f.width = 1;
  const FieldRules rules = RulesOf(t);
  DrawKeyLine(rules);
  KeySource keys{firstFromValue && !value.empty(), value.empty() ? ' ' : value[0]};
  if (rules.kind == FieldRules::kChoice) {
    DrawInverse(f, RightAligned(value, f.width));
    return EditChoice(f, rules, label, value, keys);
  }
  return EditText(f, rules, value, keys, t.empty(), escaped);
}

}  // namespace

std::string EditField(const std::string& label, const std::string& value, const std::string& mode, int width,
                      const std::string& type, int startCol, int endCol) {
  return EditFieldIn(label, value, mode, width, type, startCol, endCol, nullptr);
}

bool EditFieldOrEscape(std::string& result, const std::string& label, const std::string& value, int width,
                       const std::string& type, int startCol, int endCol) {
  bool escaped = false;
  result = EditFieldIn(label, value, "", width, type, startCol, endCol, &escaped);
  return !escaped;
}

std::string AsFieldHolds(const std::string& type, const std::string& value) {
  const FieldRules r = RulesOf(type[0] == '@' ? type.substr(1) : type);
  return r.upper ? UCase(value) : value;
}

std::string FieldValueProblem(const std::string& type, const std::string& value) {
  const std::string t = Trim(type[0] == '@' ? type.substr(1) : type);
  const std::string v = Trim(value);
  const std::string quoted = "\"" + v + "\"";
  const FieldRules r = RulesOf(t);
  if (t == "YYNN") return v.empty() || UCase(v) == "Y" || UCase(v) == "N" ? "" : quoted + " is neither y nor n";
  if (r.range) {
    const bool digit = v.size() == 1 && IsDigit(v[0]) && Val(v) >= r.rangeLow && Val(v) <= r.rangeHigh;
    return digit ? "" : quoted + " is not a digit from " + Trim(Str(r.rangeLow)) + " to " + Trim(Str(r.rangeHigh));
  }
  const bool number = t.size() == 4 && (t.compare(0, 2, "CH") == 0 || t.compare(0, 2, "EN") == 0);
  if (!number) return "";
  return v.empty() || IsNumberText(v) ? "" : quoted + " is not a number";
}
