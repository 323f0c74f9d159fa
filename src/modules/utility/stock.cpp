/*
 * Saves the arrays S.A and S.B to a .SIG file of the temporary directory, loads them from it, or
 * combines the two by addition or multiplication. Check tests the operation and the name field by
 * field; Compute tests both again, builds the path and hands RW a short operation code. RW does
 * the transfer and answers through that same code variable, which Compute reads afterwards to
 * decide whether the run ends.
 */
#include "modules/utility/stock.h"

#include <string>

#include "base/basic_text.h"
#include "modules/module_kit.h"
#include "platform/host_files.h"
#include "state/state.h"
#include "store/signal_file.h"
#include "ui/console.h"
#include "ui/messages.h"

namespace {

// Equal to the 52 given for the comment in Parameters(); change both together.
constexpr int kCommentWidth = 52;
const char* const kOperations[] = {"WRITE", "WRITE+", "READ", "READ+", "WRITE*", "WRITE/", "READ*", "READ/"};
const char* const kChooseOperation = "Choose an operation with the LEFT and RIGHT keys";
const char* const kPlainName = "File name: 1 to 8 letters, digits or @#^{}()!$&-_'~%";

// The match is exact, capitals included, so callers trim the parameter first.
bool KnownOperation(const std::string& op) {
  for (const char* k : kOperations)
    if (op == k) return true;
  return false;
}

std::vector<std::string> Parameters() {
  return {ParamDef("Write  Write+ Read   Read+  Write* Write/ Read*  Read/", "    ", " 6", "FL00", ""),
          ParamDef("File name                                             ", "    ", " 8", "DOS ", ""),
          ParamDef("Comment                                               ", "    ", "52", "    ", "")};
}

void Help() {
  PrintHeading("Reading, writing, adding or multiplying signal on a file");
  PrintHelpLine("File is in the repertory of temporary files, extension is .SIG");
  PrintLn();
  PrintHelpLine("WRITE  : Saving arrays A() and B() on disk");
  PrintHelpLine("WRITE+ : Voltage adding A()+jB() to a saved signal");
  PrintHelpLine("WRITE* : Multiplication of a saved signal by A()+jB()");
  PrintHelpLine("WRITE/ : Multiplication of a saved signal by A()-jB()");
  PrintHelpLine("READ READ+ READ* READ/ inverse operations, from file to arrays");
  PrintHelpLine("In cases WRITEx, arrays are not modified");
  PrintHelpLine("In cases READx, file is not modified");
  Locate(-1, 5);
  Print("In cases  * and /   fix ");
  Color(0, 7);
  Print("manually");
  Color(7, S.ColorBack);
  PrintLn(" the signal domain (cf user's guide)");
}

// An operation that is not one of the eight, or a name that is not a plain file name, is
// refused with a message; after the name, the comment applies to "WRITE" only.
FieldCheck Check(int field) {
  FieldCheck answer;
  const std::string op = Trim(S.Param(1));
  if (field == 1 && !KnownOperation(op)) {
    MessageBox(kChooseOperation);
    answer = Refuse();
  } else if (field == 2) {
    if (!platform::IsPlainName(Trim(S.Param(2)))) {
      MessageBox(kPlainName);
      answer = Refuse();
    } else if (op != "WRITE") {
      answer = SkipFields(1);
    }
  }
  return answer;
}

// "WRITE+" gives "W+A": the direction, the combination, and domain adaptation.
std::string RwOperation(const std::string& op) {
  // `op` must not be empty, as back() needs a character; Compute makes sure of it with
  // KnownOperation. "WRITE" ends in a letter and gives "WA", "READ/" gives "R/A".
  std::string rw = op.substr(0, 1);
  char last = op.back();
  if (last == '+' || last == '*' || last == '/') rw += last;
  return rw + "A";
}

// Padding before cutting gives 52 characters for a short, long or empty text alike.
std::string CommentField(const std::string& text) { return Left(text + Space(kCommentWidth), kCommentWidth); }

void Compute() {
  const std::string op = Trim(S.Param(1)), name = Trim(S.Param(2));
  // Repeated here so that the run does not depend on Check having been called: RwOperation relies
  // on a known operation.
  if (!KnownOperation(op)) {
    EndRun(kChooseOperation);
    return;
  }
  if (!platform::IsPlainName(name)) {
    EndRun(kPlainName);
    return;
  }
  const std::string file = S.TempPath + name + ".SIG";
  PrintLn("Operation type: " + S.Param(1));
  PrintLn("File          : " + file);
  // Not const, because RW overwrites it with "ERROR" when it fails.
  std::string rw = RwOperation(op);
  std::string comment = CommentField(S.Param(3));
  RW(S.A, S.B, rw, file, comment, 0, 0);
  // Fitted to the width again, whatever RW left in `comment`; printed before the failure test, so
  // it appears in both cases.
  PrintLn(CommentField(comment));
  if (rw == "ERROR") EndRun();
}

}  // namespace

// Built at the first call and kept, so the reference stays valid and later calls return the same
// object.
const ModuleDescriptor& Stock() {
  static const ModuleDescriptor module{
      5, "Stock", LibraryGroup::kUtilities, Parameters(), Help, Check, Compute,
  };
  return module;
}
