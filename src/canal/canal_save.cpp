// The save dialogue of the canal editor: file name, former title, new title and comment.
#include <vector>

#include "base/basic_text.h"
#include "canal/canal_file.h"
#include "platform/frontend.h"
#include "platform/host_files.h"
#include "platform/keys.h"
#include "state/state.h"
#include "ui/comment_editor.h"
#include "ui/console.h"
#include "ui/file_list.h"
#include "ui/form.h"
#include "ui/messages.h"

namespace {

// Waits for a key without a prompt; its character code (0 for an extended key or no key).
int ReadKeyCode() {
  int ch = 0, scan = 0;
  WaitKey(0, ch, scan);
  return ch;
}

// The file name field, edited until it holds a plain name of 1..8 characters; false when no
// keyboard is behind the waits and the name cannot be edited.
bool AskFileName(std::string& file) {
  int row = CsrLin();
  for (;;) {
    Locate(row, 1);
    file = EditField("File name", file, "", 8, "DOS", 1, 80);
    if (platform::IsPlainName(file)) return true;
    if (S.SkipWaits != "N" || platform::Front().Batch()) return false;
    if (!file.empty()) Beep(0);
  }
}

// First line of an existing file, empty when it cannot be read.
std::string FirstLine(const std::string& path) {
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) return "";
  std::vector<std::string> lines = platform::SplitLines(bytes);
  return lines.empty() ? "" : lines[0];
}

// The new title (field of 68 characters) and the comment page.
void AskTitleAndComment(std::string& title) {
  Cls();
  Locate(5, 1);
  Print("Write a new title, less than 69 caracters");
  Locate(7, 1);
  title = EditField("", title, "", 68, "", 1, 70);
  Locate(15, 14);
  Print("Write a new comment, on one screen page");
  WaitKey(-1);
  EditComment();
}

// "@Save (s) or quit (q)": true for "s".
bool ConfirmSave() {
  MessageBox("@Save (s) or quit (q)");
  for (;;) {
    int ch = ReadKeyCode();
    if (ch == 'S' || ch == 's') return true;
    if (ch == 'Q' || ch == 'q' || S.SkipWaits != "N" || platform::Front().Batch()) return false;
  }
}

}  // namespace

void SaveCanal(const std::string& name) {
  Color(7, S.ColorBack);
  Cls();
  Locate(3, 1);
  PrintLn("Give a file name (8 caracters max.), without extension");
  PrintLn("(extension .CAN will be added by the program)");
  PrintLn();
  int row = CsrLin();
  std::string file = name;
  if (!AskFileName(file)) return;
  std::string path = "STOCK\\" + file + ".CAN";
  ClearKeyLine(7);  // the field's key hints
  Color(7, S.ColorBack);
  Locate(row, 1);
  Print(Space(80));
  Locate(row, 1);
  PrintLn("The choosen name is : " + path);

  std::string title, found, probe = file;
  FileList("STOCK\\", probe, ".CAN", found, "N");
  if (found == "O") {
    PrintLn("File " + path + " exists.");
    title = FirstLine(path);
    Color(S.ColorKeys);
    Print("Former title is :");
    Color(7);
    PrintLn(title);  // whole: it is the title the file keeps, and may run on to the next row
    Color(S.ColorWarn);
    Print("File will be crushed. ");
    Color(7);
  }
  Print("Save on disk (ENTER if yes, any other key if no)");
  if (ReadKeyCode() != platform::kEnter) return;
  PrintLn();
  PrintLn();
  Print("New title and comment (ENTER if yes, any other key if no)");
  if (ReadKeyCode() == platform::kEnter) AskTitleAndComment(title);
  if (!ConfirmSave()) return;
  if (WriteCanalFile(path, title)) {
    S.CanalEdited = false;
  } else {
    MessageBox("File " + path + " could not be written@The canal has not been saved");
  }
  Color(7, S.ColorBack);
}
