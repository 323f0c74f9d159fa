/*
 * Runs a full-screen editor over 24 lines of text and wraps it for the canal comment. Editor::Run
 * draws the page, then places the cursor, waits for a key and passes it to Handle until ESC. The
 * edits go straight into the caller's array, so ESC ends the session but undoes nothing. Text line
 * k sits on screen row k, and the cursor may stand beyond the end of a line, the gap being filled
 * with blanks only when an edit needs it.
 */
#include "ui/comment_editor.h"

#include "base/basic_text.h"
#include "platform/frontend.h"
#include "platform/keys.h"
#include "platform/text_screen.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/help_viewer.h"
#include "ui/keyboard.h"
#include "ui/messages.h"

namespace {

constexpr int kLines = 24;
constexpr int kWidth = 80;

class Editor {
 public:
  explicit Editor(Array<std::string>& lines) : lines_(lines) {}

  void Run() {
    DrawAll();
    for (;;) {
      Locate(line_, col_);
      ShowCursor(true);
      platform::KeyEvent key = platform::Front().Wait();
      if (key.ch == platform::kEsc) {
        Color(7, 0);
        return;
      }
      Handle(key);
    }
  }

 private:
  std::string& Line(int k) { return lines_(k); }
  int Length(int k) { return static_cast<int>(Line(k).size()); }

  void DrawLine(int k) {
    // The stored line itself loses its trailing blanks. A blank typed after "AB" is dropped here,
    // but the cursor stays at column 4, so typing C next makes PadTo restore the blank and gives
    // "AB C".
    Line(k) = RTrim(Line(k));
    Color(7, S.ColorBack);
    Locate(k, 1);
    std::string shown = Left(Line(k), kWidth);
    // Filling all 80 columns leaves the cursor at column 81. Print feeds a line only before a
    // further character, so row 24 does not scroll as long as a Locate comes first.
    Print(shown + Space(kWidth - static_cast<int>(shown.size())));
  }

  void DrawAll() {
    Color(7, S.ColorBack);
    Cls();
    for (int k = 1; k <= kLines; ++k) DrawLine(k);
    Locate(25, 2);
    Color(23, S.ColorBack);
    Print("ESC ");
    Color(7, S.ColorBack);
    for (char arrow : {'\x18', '\x19', '\x1A', '\x1B'}) Print(std::string(1, arrow) + " ");
    Print("  HOME  END  CTRL y  DEL  BCKSP  ENTER  F1   ");
    Color(S.ColorWarn, S.ColorBack);
    Print("Caract. ASCII > 31");
    Color(7, S.ColorBack);
    line_ = col_ = 1;
  }

  // Pads line k with blanks up to (not including) column `col`.
  void PadTo(int k, int col) {
    if (Length(k) < col - 1) Line(k) += Space(col - 1 - Length(k));
  }

  void Handle(platform::KeyEvent key) {
    if (key.ch == 0) {
      switch (key.scan) {
        case platform::kUp:
          if (line_ > 1) --line_;
          break;
        case platform::kDown:
          if (line_ < kLines) ++line_;
          break;
        case platform::kLeft:
          if (col_ > 1)
            --col_;
          else if (line_ > 1) {
            --line_;
            col_ = kWidth;
          }
          break;
        case platform::kRight:
          if (col_ < kWidth)
            ++col_;
          else if (line_ < kLines) {
            ++line_;
            col_ = 1;
          }
          break;
        case platform::kHome:
          col_ = 1;
          break;
        case platform::kEnd:
          // One past the last character, but no further than column 80: on a full line the cursor
          // lands on the last character.
          col_ = Length(line_) + 1 > kWidth ? kWidth : Length(line_) + 1;
          break;
        case platform::kDel:
          Delete();
          break;
        case platform::kF1:
          HelpViewer("WordProc.HLP");
          Color(7, S.ColorBack);
          break;
        default:
          break;
      }
      return;
    }
    if (key.ch == platform::kBackspace) {
      if (col_ > 1) {
        // Beyond the end of the text there is nothing to erase, and only the cursor moves left.
        if (col_ - 1 <= Length(line_)) Line(line_).erase(static_cast<size_t>(col_ - 2), 1);
        --col_;
        DrawLine(line_);
      }
    } else if (key.ch == platform::kEnter) {
      SplitLine();
    } else if (key.ch == 25) {
      // Code 25 is CTRL Y: the current line is removed, the lines below move up and the last one
      // becomes empty.
      for (int k = line_; k < kLines; ++k) Line(k) = Line(k + 1);
      Line(kLines).clear();
      for (int k = line_; k <= kLines; ++k) DrawLine(k);
    } else if (key.ch >= platform::kSpace) {
      Type(static_cast<char>(key.ch));
    }
  }

  void Type(char c) {
    if (Length(line_) >= kWidth) return;  // a full line takes nothing more
    PadTo(line_, col_);
    // After the padding the line has at most 79 characters, so the insertion never takes it past
    // 80.
    Line(line_).insert(static_cast<size_t>(col_ - 1), 1, c);
    DrawLine(line_);
    if (col_ < kWidth) {
      ++col_;
    } else if (line_ < kLines) {
      ++line_;
      col_ = 1;
    }
  }

  void Delete() {
    if (col_ <= Length(line_)) {
      Line(line_).erase(static_cast<size_t>(col_ - 1), 1);
      DrawLine(line_);
    } else if (line_ < kLines) {
      // Beyond the end of the line: join the beginning of the next line, up to 80 characters.
      PadTo(line_, col_);
      // With 70 characters and the cursor at column 75, the line is padded to 74 and takes up to 6
      // characters from the next one. The rest of that line stays there, and the lines below do
      // not move up.
      int room = kWidth - Length(line_);
      std::string& next = Line(line_ + 1);
      int taken = room < static_cast<int>(next.size()) ? room : static_cast<int>(next.size());
      Line(line_) += next.substr(0, static_cast<size_t>(taken));
      next.erase(0, static_cast<size_t>(taken));
      DrawLine(line_);
      DrawLine(line_ + 1);
    }
  }

  void SplitLine() {
    if (line_ >= kLines || !RTrim(Line(kLines)).empty()) return;
    std::string& cur = Line(line_);
    std::string right = col_ - 1 < Length(line_) ? cur.substr(static_cast<size_t>(col_ - 1)) : "";
    if (col_ - 1 < Length(line_)) cur.erase(static_cast<size_t>(col_ - 1));
    // Copying runs from the bottom up so that each line is moved before it is overwritten.
    for (int k = kLines; k > line_ + 1; --k) Line(k) = Line(k - 1);
    Line(line_ + 1) = right;
    for (int k = line_; k <= kLines; ++k) DrawLine(k);
    ++line_;
    col_ = 1;
  }

  Array<std::string>& lines_;
  int line_ = 1, col_ = 1;
};

}  // namespace

void CommentEditor(Array<std::string>& lines) {
  if (lines.Lower() > 1 || lines.Upper() < kLines) throw BasicError(kSubscriptOutOfRange);
  // Drawing and joining compute their free room as 80 minus the length, so longer lines are cut
  // before the editor starts.
  for (int k = 1; k <= kLines; ++k)
    if (lines(k).size() > static_cast<size_t>(kWidth)) lines(k) = Left(lines(k), kWidth);
  Editor(lines).Run();
}

void EditComment() {
  auto& screen = platform::Text();
  int row = screen.CursorRow(), col = screen.CursorCol();
  bool visible = screen.CursorVisible();
  int fg = CurrentFg(), bg = CurrentBg();
  SaveScreen("W", 2);
  // The editor changes S.CanalComment in place, so a copy is needed to detect a change afterwards.
  std::vector<std::string> before;
  for (int k = 1; k <= kLines; ++k) before.push_back(S.CanalComment(k));
  CommentEditor(S.CanalComment);
  // The flag is only raised, never cleared, so an earlier edit stays recorded.
  for (int k = 1; k <= kLines; ++k)
    if (S.CanalComment(k) != before[static_cast<size_t>(k - 1)]) S.CanalEdited = true;
  SaveScreen("R", 2);
  // Set directly on the screen, since Locate would pull a cursor waiting at column 81 back to 80.
  screen.SetCursor(row, col);
  screen.SetCursorVisible(visible);
  Color(fg, bg);
}
