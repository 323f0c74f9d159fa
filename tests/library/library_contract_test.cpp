// The contract of every library entry, through the dispatcher: its number, its kind (header,
// module or blank), its title and parameter count, well-formed definitions, a silent "BEGIN" and a
// "HELP" that begins with its heading. Entries whose module is not built yet are listed apart:
// they must stay absent until they are built.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "base/basic_text.h"
#include "base/take_item.h"
#include "library/library.h"
#include "modules/module_kit.h"
#include "state/state.h"
#include "support/fresh_state.h"
#include "support/screen_capture.h"
#include "ui/console.h"

namespace {

struct Entry {
  int number;
  const char* title;  // group header ("@..."), module title as the module sets it, or "" (blank)
  int params;         // parameter count of a module
};

// The library in number order, as the canal editor's library column shows it.
const Entry kLibrary[] = {
    {1, "@Utilities", 0},
    {2, "", 0},
    {3, "Graphics", 5},
    {4, "Edition of arrays", 3},
    {5, "Stock", 3},
    {6, "Loop", 10},
    {7, "Memory", 0},
    {8, "Interference Reduction Factor", 2},
    {9, "*Spectral density", 7},
    {10, "Filter initiation", 0},
    {11, "", 0},
    {12, "@General purpose", 0},
    {13, "", 0},
    {14, "Raised cosine filter", 4},
    {15, "Gaussian filter", 2},
    {16, "Calculated filter", 8},
    {17, "Filter defined point per point", 3},
    {18, "Subsidiary filtering", 6},
    {19, "*TWT", 2},
    {20, "Limiter", 2},
    {21, "Shift", 3},
    {22, "Interferences", 9},
    {23, "Butler matrix", 7},
    {24, "Gaussian noise", 3},
    {25, "Modif. frame/modulation", 6},
    {26, "", 0},
    {27, "@Digital", 0},
    {28, "", 0},
    {29, "Digital modulator", 9},
    {30, "*Coherent demodulation", 6},
    {31, "*Bit Error Rate", 2},
    {32, "Whitening filter", 2},
    {33, "*Differential demodulation", 0},
    {34, "Two rays model", 4},
    {35, "*Auto-adaptative equalizer", 10},
    {36, "Transversal filter", 9},
    {37, "Quantization", 2},
    {38, "Power K", 5},
    {39, "", 0},
    {40, "@Analog", 0},
    {41, "", 0},
    {42, "Sine and DC steps", 7},
    {43, "Pre/deemphasis", 4},
    {44, "Frequency modulator", 3},
    {45, "Frequency demodulator", 0},
    {46, "Differential gain/phase", 0},
};

// Module entries whose module is not built yet: each module's work removes its number here and
// gives its parameter count above.
const std::set<int> kNotBuilt = {
    // clang-format off
    // clang-format on
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A field type the form editor knows: the numeric, letter, file-name and yes/no types, a choice
// field "FLnn"/"flnn", a comma list "COnn" (or no type: any character), or a digit range such as
// "1-4" (its first and last characters).
bool KnownFieldType(const std::string& type) {
  static const std::set<std::string> kNamed = {"CHIF", "CHI0", "CHI+", "CH+0", "ENTI", "ENT0",
                                               "ENT+", "EN+0", "LETT", "ULET", "DOS",  "YYNN"};
  std::string t = Trim(type);
  if (!t.empty() && t[0] == '@') t.erase(0, 1);
  if (t.empty() || kNamed.count(t)) return true;
  if (t == "!") return true;  // a comma list whose length the module sets at every action
  if (t.size() == 4 && (t.compare(0, 2, "FL") == 0 || t.compare(0, 2, "fl") == 0))
    return IsDigit(t[2]) && IsDigit(t[3]);
  if (t.compare(0, 2, "CO") == 0)
    return t.size() > 2 && std::all_of(t.begin() + 2, t.end(), [](char c) { return IsDigit(c) || c == ' '; });
  return IsDigit(t.front()) && IsDigit(t.back());
}

// A numeric width: digits, with blanks before them.
bool NumericWidth(const std::string& width) {
  std::string w = Trim(width);
  return !w.empty() && std::all_of(w.begin(), w.end(), IsDigit) && width.find_last_not_of(' ') + 1 == width.size();
}

class LibraryContract : public FreshState<> {
 protected:
  // FieldType(k) as the module leaves it at "EXCEPT" of its first field, its parameters at their
  // defaults.
  std::string TypeSetByTheModule(int number, const std::vector<std::string>& definitions, size_t k,
                                 const std::string& type) {
    for (size_t p = 1; p <= definitions.size(); ++p) {
      std::string text = definitions[p - 1], label, value;
      TakeItem(text, label, "\xB3");
      TakeItem(text, value, "\xB3");
      S.Param(static_cast<int>(p)) = Trim(value);
    }
    S.FieldType(static_cast<int>(k)) = type;
    S.ParamIndex = 1;
    S.Answer = "Y";
    std::string exists, header;
    Call(number, "EXCEPT", exists, header);
    return S.FieldType(static_cast<int>(k));
  }
  // Calls entry `number` with `action` on a clear screen, the cursor at row 5.
  void Call(int number, const std::string& action, std::string& exists, std::string& header) {
    Cls();
    Locate(5, 1);
    S.Action = action;
    Dispatch(number, exists, header);
  }
};

TEST_F(LibraryContract, EveryNumberHoldsItsEntry) {
  ASSERT_EQ(sizeof kLibrary / sizeof kLibrary[0], static_cast<size_t>(S.LibCount));
  for (const Entry& e : kLibrary) {
    SCOPED_TRACE("entry " + std::to_string(e.number));
    const std::string title = e.title;
    std::string exists, header;
    S.Title = "stale";
    S.ParamCount = -1;
    Call(e.number, "BEGIN", exists, header);
    if (title.empty() || kNotBuilt.count(e.number)) {
      EXPECT_EQ(exists, "N") << "a blank entry, or a module not built yet, must be absent";
    } else if (title[0] == '@') {
      EXPECT_EQ(exists, "Y");
      EXPECT_EQ(header, title);
    } else {
      EXPECT_EQ(exists, "Y");
      EXPECT_EQ(header, "");
      EXPECT_EQ(S.Title, title);
      EXPECT_EQ(S.ParamCount, e.params);
    }
  }
}

TEST_F(LibraryContract, ModulesDescribeWellFormedParametersWithoutPrinting) {
  for (const Entry& e : kLibrary) {
    if (e.title[0] == '\0' || e.title[0] == '@' || kNotBuilt.count(e.number)) continue;
    SCOPED_TRACE(e.title);
    std::string exists, header;
    Call(e.number, "BEGIN", exists, header);
    EXPECT_EQ(ScreenText(), std::string(25, '\n')) << "\"BEGIN\" prints nothing";
    EXPECT_EQ(CsrLin(), 5);
    EXPECT_EQ(Pos(), 1);
    std::vector<std::string> definitions;
    for (int k = 1; k <= S.ParamCount; ++k) definitions.push_back(S.Param(k));
    for (size_t k = 1; k <= definitions.size(); ++k) {
      const std::string& d = definitions[k - 1];
      SCOPED_TRACE("parameter " + std::to_string(k) + ": " + d);
      EXPECT_EQ(std::count(d.begin(), d.end(), '\xB3'), 4) << "label, default, width, type and unit";
      std::string text = d, label, value, width, type;
      TakeItem(text, label, "\xB3");
      TakeItem(text, value, "\xB3");
      TakeItem(text, width, "\xB3");
      TakeItem(text, type, "\xB3");
      EXPECT_FALSE(Trim(label).empty());
      if (Trim(width).empty() && Trim(type).empty() && Trim(value).empty()) continue;  // a heading line, no field
      // A type that the module sets while its screen is open is checked as the module sets it.
      EXPECT_TRUE(NumericWidth(width)) << "width \"" << width << "\"";
      EXPECT_TRUE(KnownFieldType(type) || KnownFieldType(TypeSetByTheModule(e.number, definitions, k, type)))
          << "type \"" << type << "\"";
      EXPECT_LE(Trim(value).size(), static_cast<size_t>(Val(width))) << "the default fits its field";
    }
  }
}

TEST_F(LibraryContract, HelpBeginsWithItsHeading) {
  for (const Entry& e : kLibrary) {
    if (e.title[0] == '\0' || e.title[0] == '@' || kNotBuilt.count(e.number)) continue;
    SCOPED_TRACE(e.title);
    std::string exists, header;
    Call(e.number, "HELP", exists, header);
    // The heading is centred on row 5 and followed by an empty row.
    const std::string heading = ScreenRow(5);
    EXPECT_FALSE(Trim(heading).empty());
    EXPECT_GT(heading.find_first_not_of(' '), 0u) << "centred, not at column 1";
    EXPECT_EQ(ScreenRow(6), "");
  }
}

// The group header of the library column above `number`.
std::string GroupAbove(int number) {
  std::string group;
  for (const Entry& e : kLibrary)
    if (e.number <= number && e.title[0] == '@') group = e.title;
  return group;
}

std::string GroupText(LibraryGroup group) {
  switch (group) {
    case LibraryGroup::kUtilities:
      return "@Utilities";
    case LibraryGroup::kGeneralPurpose:
      return "@General purpose";
    case LibraryGroup::kDigital:
      return "@Digital";
    case LibraryGroup::kAnalog:
      return "@Analog";
  }
  return "";
}

TEST_F(LibraryContract, EveryDescriptionNamesItsOwnRowAndGroup) {
  for (const Entry& e : kLibrary) {
    SCOPED_TRACE("entry " + std::to_string(e.number));
    const ModuleDescriptor* module = LibraryModule(e.number);
    if (e.title[0] == '\0' || e.title[0] == '@') {
      EXPECT_EQ(module, nullptr);
      continue;
    }
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->number, e.number);
    EXPECT_EQ(module->title, e.title);
    EXPECT_EQ(GroupText(module->group), GroupAbove(e.number));
    EXPECT_EQ(&LibraryModule(e.number)->title, &module->title) << "made once, the same description every time";
    const bool publishes = module->title[0] == '*';
    EXPECT_EQ(publishes, !module->results.empty() || module->resultPage != nullptr)
        << "a \"*\" title lists its results, and only such a title";
    EXPECT_NE(module->help, nullptr);
    EXPECT_NE(module->compute, nullptr);
  }
}

// A module made for the test: it counts its calls and answers the check it is given.
int computed = 0, helped = 0;
FieldCheck answerOfCheck;
int checkedField = 0;
const ModuleDescriptor& ProbeModule() {
  static const ModuleDescriptor module{
      99,
      "*Probe",
      LibraryGroup::kUtilities,
      {"first", "second"},
      [] { ++helped; },
      [](int field) {
        checkedField = field;
        return answerOfCheck;
      },
      [] { ++computed; },
      {"One result"},
  };
  return module;
}

TEST_F(LibraryContract, PerformTurnsEachActionIntoItsCallAndAnswersAsText) {
  computed = helped = 0;
  S.Action = "BEGIN";
  Perform(ProbeModule());
  EXPECT_EQ(S.Title, "*Probe");
  EXPECT_EQ(S.ParamCount, 2);
  EXPECT_EQ(S.Param(2), "second");
  S.Action = "HELP";
  Perform(ProbeModule());
  EXPECT_EQ(helped, 1);

  struct Case {
    FieldCheck check;
    const char* text;
  };
  const Case cases[] = {
      {Accept(), "Y"}, {Refuse(), "N"}, {EditAgain(), "NN"}, {SkipFields(1), "+1"}, {SkipFields(12), "+12"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    answerOfCheck = c.check;
    S.Action = "EXCEPT";
    S.ParamIndex = 2;
    S.Answer = "stale";
    Perform(ProbeModule());
    EXPECT_EQ(S.Answer, c.text);
    EXPECT_EQ(checkedField, 2);
  }

  Cls();
  Locate(4, 1);
  S.Action = "RESULT";
  Perform(ProbeModule());
  EXPECT_EQ(ScreenRow(10), "1  One result");
  EXPECT_EQ(computed, 0) << "\"RESULT\" never computes";
  for (const char* other : {"", "compute", "RESULTS"}) {
    S.Action = other;
    Perform(ProbeModule());
  }
  EXPECT_EQ(computed, 0) << "an unknown action calls nothing";
  S.Action = "COMPUTE";
  Perform(ProbeModule());
  EXPECT_EQ(computed, 1);
  EXPECT_EQ(helped, 1);
}

TEST_F(LibraryContract, NoModuleComputesAtResult) {
  for (const Entry& e : kLibrary) {
    if (e.title[0] == '\0' || e.title[0] == '@') continue;
    SCOPED_TRACE(e.title);
    // A frame that any computation would change: "RESULT" must leave it and the run as they are.
    S.N = 32;
    S.A.Redim(0, 31);
    S.B.Redim(0, 31);
    S.A.Fill(0.25);
    S.CurrentPos = 0;
    std::string exists, header;
    Call(e.number, "RESULT", exists, header);
    for (int i = 0; i < 32; ++i) ASSERT_EQ(S.A(i), 0.25);
    EXPECT_EQ(S.CurrentPos, 0);
  }
}

// The results files and the sweep tables name each result by what the module's results page keeps:
// a module that publishes results ("*" title; only those are asked "RESULT") names every one of
// them, at its default parameters.
TEST_F(LibraryContract, ModulesThatPublishResultsNameThem) {
  int publishing = 0;
  for (const Entry& e : kLibrary) {
    if (e.title[0] != '*' || kNotBuilt.count(e.number)) continue;
    SCOPED_TRACE(e.title);
    ++publishing;
    std::string exists, header;
    Call(e.number, "BEGIN", exists, header);
    for (int k = 1; k <= S.ParamCount; ++k) {
      std::string text = S.Param(k), label, value;
      TakeItem(text, label, "\xB3");
      TakeItem(text, value, "\xB3");
      S.Param(k) = Trim(value);
    }
    ForgetResultNames();
    Call(e.number, "RESULT", exists, header);
    const std::vector<std::string>& names = KeptResultNames();
    EXPECT_FALSE(names.empty());
    for (size_t k = 0; k < names.size(); ++k) EXPECT_FALSE(Trim(names[k]).empty()) << "result " << k + 1;
  }
  EXPECT_EQ(publishing, 6);
}

}  // namespace
