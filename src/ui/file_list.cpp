#include "ui/file_list.h"

#include <vector>

#include "base/basic_text.h"
#include "platform/frontend.h"
#include "platform/host_files.h"
#include "platform/keys.h"
#include "platform/text_screen.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/form.h"
#include "ui/messages.h"

namespace {

constexpr int kPageSize = 20;
constexpr int kMaxFiles = 83;     // beyond this the list is cut (with a warning)
constexpr int kListedFiles = 84;  // entries kept when it is cut
constexpr int kFirstRow = 3;      // row of the first file of a page

// The files the list offers: those of dir*ext whose base name is a plain name (others cannot be
// loaded through a name field), sorted by name. Each is acted on by its name as on disk, so
// that two names differing only in case stay two files.
std::vector<platform::ListedFile> CollectNames(const std::string& dir, const std::string& ext) {
  std::vector<platform::ListedFile> names;
  for (const platform::ListedFile& f : platform::ListFiles(dir, ext))
    if (platform::IsPlainName(f.base)) names.push_back(f);
  return names;
}

// Names compared as the directory does: first 8 characters, padded with blanks, any case.
std::string NameKey(const std::string& name) { return UCase(Left(name + Space(8), 8)); }

bool Contains(const std::vector<platform::ListedFile>& names, const std::string& name) {
  for (const platform::ListedFile& n : names)
    if (NameKey(n.base) == NameKey(name)) return true;
  return false;
}

std::vector<std::string> FileLines(const std::string& path) {
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) return {};
  return platform::SplitLines(bytes);
}

// One page of the list: files first..first+19 (first counts from 1).
void ShowPage(const std::vector<platform::ListedFile>& names, int first, const std::string& dir,
              const std::string& ext) {
  Color(7, S.ColorBack);
  Cls();
  Locate(1, 13);
  Color(S.ColorTitle);
  Print(NumText(static_cast<double>(names.size())) + " files with " + ext + " extension");
  Color(S.ColorKeys);
  Print("   Note the number xx");
  int count = static_cast<int>(names.size());
  for (int q = first; q <= count && q < first + kPageSize; ++q) {
    const platform::ListedFile& file = names[static_cast<size_t>(q - 1)];
    std::vector<std::string> lines = FileLines(dir + file.name);
    int row = kFirstRow + q - first;
    Locate(row, 1);
    Color(S.ColorKeys);
    Print(Using("##", q));
    Locate(row, 4);
    Color(S.ColorTitle);
    Print(file.base + " ");
    Color(7);
    if (!lines.empty()) Print(Left(lines[0], 81 - Pos()));
  }
}

void ShowKeyLine() {
  ClearKeyLine();
  Print("file xx: ");
  KeyLabel("Lxx (Load) ", S.ColorKeys);
  KeyLabel("Kxx (Kill) ", S.ColorKeys);
  KeyLabel("Vxx (Visu.) or keys ", S.ColorKeys);
  const char* keys[] = {"PgUp", "PgDn", "Esc"};
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      Color(S.ColorKeys, 0);
      Print(" ");
    }
    Color(S.ColorBack, 7);
    Print(keys[i]);
  }
  Color(7, S.ColorBack);
}

// The comment page of a file (its lines 2..25) on rows 1..24, until a key.
void ViewFile(const std::string& path) {
  Color(7, S.ColorBack);
  Cls();
  std::vector<std::string> lines = FileLines(path);
  for (size_t i = 1; i < lines.size() && i <= 24; ++i) {
    Locate(static_cast<int>(i), 1);
    Print(Left(lines[i], 80));
  }
  WaitKey(-1);
}

// The number field of a command at columns 76..78 of the key line, started with `letter`.
// Returns the command letter (upper case) and the file number typed after it.
void ReadCommand(char letter, char& command, int& number) {
  Locate(25, 76);
  std::string typed = EditField("", std::string(1, letter), "", 3, "@ULET", 76, 78);
  command = typed.empty() ? ' ' : typed[0];
  number = CInt(Val(Mid(typed, 2)));
}

// The list for a choice, from the first page; `name` receives the chosen file.
void ChooseFile(const std::string& dir, std::string& name, const std::string& ext) {
  std::vector<platform::ListedFile> names;
  int first = 1;
  bool rebuild = true, redraw = true;
  for (;;) {
    if (rebuild) {
      names = CollectNames(dir, ext);
      if (static_cast<int>(names.size()) > kMaxFiles) {
        MessageBox("There is more than 83 files " + ext + " : hazardous result !");
        names.resize(kListedFiles);
      }
      first = 1;
      rebuild = false;
      redraw = true;
    }
    if (redraw) {
      ShowPage(names, first, dir, ext);
      ShowKeyLine();
      redraw = false;
    }
    int count = static_cast<int>(names.size());
    int ch = 0, scan = 0;
    WaitKey(0, ch, scan);
    if (ch == platform::kEsc || S.SkipWaits != "N" || platform::Front().Batch()) return;
    if (ch == 0 && scan == platform::kPgDn && count >= first + kPageSize) {
      first += kPageSize;
      redraw = true;
      continue;
    }
    if (ch == 0 && scan == platform::kPgUp && first > kPageSize) {
      first -= kPageSize;
      redraw = true;
      continue;
    }
    char letter = static_cast<char>(UCase(std::string(1, static_cast<char>(ch)))[0]);
    if (letter != 'L' && letter != 'K' && letter != 'V') {
      Beep(0);
      continue;
    }
    char command = ' ';
    int q = 0;
    ReadCommand(static_cast<char>(ch), command, q);
    ShowKeyLine();
    if ((command != 'L' && command != 'K' && command != 'V') || q < 1 || q > count) {
      Beep(0);
      continue;
    }
    const std::string chosen = names[static_cast<size_t>(q - 1)].base;
    const std::string path = dir + names[static_cast<size_t>(q - 1)].name;
    if (command == 'L') {
      name = chosen;
      return;
    }
    if (command == 'V') {
      ViewFile(path);
      name = chosen;
      redraw = true;
    } else if (UCase(chosen) == "DUMMY") {
      MessageBox("Erasing DUMMY.* files is not permitted");
    } else {
      if (!platform::RemoveFile(path)) MessageBox("File " + path + " could not be erased");
      name.clear();
      rebuild = true;
    }
  }
}

}  // namespace

void FileList(const std::string& dir, std::string& name, const std::string& ext, std::string& found,
              const std::string& mode) {
  found = Contains(CollectNames(dir, ext), name) ? "O" : "N";
  if (mode == "N") return;
  int row = CsrLin(), col = Pos();
  bool cursor = platform::Text().CursorVisible();
  SaveScreen("W", 2);
  ChooseFile(dir, name, ext);
  if (name == "999") name.clear();
  SaveScreen("R", 2);
  Locate(row, col);
  ShowCursor(cursor);
  Color(CurrentFg(), S.ColorBack);
}

void CheckFileName(std::string& name, const std::string& ext) {
  std::string found;
  if (!name.empty() && name != "999" && name == S.FieldBefore) return;
  if (name.empty() || name == "999") {
    FileList("STOCK\\", name, ext, found, "C");
    S.Answer = "NN";
    return;
  }
  FileList("STOCK\\", name, ext, found, "N");
  if (found == "O") return;
  MessageBox("File do not exist");
  S.Answer = "N";
  FileList("STOCK\\", name, ext, found, "C");
  S.Answer = "NN";
}
