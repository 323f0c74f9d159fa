// The description of a module type: what the library, the parameter screen and the run know of
// it. Each module makes its description once and exports it from its header; the library's
// dispatcher turns the driver's requests into calls of the description's routines.
#pragma once
#include <string>
#include <vector>

// The groups of the library column, in their order.
enum class LibraryGroup { kUtilities, kGeneralPurpose, kDigital, kAnalog };

// What the check of one parameter field answers.
enum class FieldAnswer {
  kAccept,     // the value is taken; go on with the next field
  kRefuse,     // the value is refused: a beep and the same field edited again
  kEditAgain,  // the same field edited again without a beep (a file list has offered a name)
  kSkip,       // the value is taken and the next `skip` fields do not apply
};

struct FieldCheck {
  FieldAnswer answer = FieldAnswer::kAccept;
  int skip = 0;  // with kSkip: the number of following fields that do not apply (>= 1)

  bool operator==(const FieldCheck& o) const { return answer == o.answer && skip == o.skip; }
};

inline FieldCheck Accept() { return {}; }
inline FieldCheck Refuse() { return {FieldAnswer::kRefuse, 0}; }
inline FieldCheck EditAgain() { return {FieldAnswer::kEditAgain, 0}; }
// The value is taken and the next `count` fields (count >= 1) do not apply.
inline FieldCheck SkipFields(int count) { return {FieldAnswer::kSkip, count}; }

struct ModuleDescriptor {
  int number;         // library number, 1..46
  std::string title;  // with a leading "*" when the module publishes results
  LibraryGroup group;
  // One definition per parameter ("label│default│width│type│unit", made by ParamDef).
  std::vector<std::string> params;
  // Prints the heading and the help lines of the parameter screen.
  void (*help)();
  // Checks field `field` (1..params.size()) just shown or edited; Param(1..) hold the current
  // values and may be rewritten, with FieldType(). Null: every value is taken.
  FieldCheck (*check)(int field);
  // Works on the frame with Param(1..) = the canal position's values.
  void (*compute)();
  // The names of the results it publishes in Result(1..), in order ("*" titles only).
  std::vector<std::string> results = {};
  // A results page laid out by the module itself instead of the numbered names (it keeps its
  // names through KeepResultNames).
  void (*resultPage)() = nullptr;
  // Called first at every action, before the routine of the action: for a module whose working
  // values follow its parameter strings whatever the action (the modulation descriptors of the
  // digital modulator, the field types of the interferer lists).
  void (*refresh)() = nullptr;
};

// What a module header exports: its description, made at the first call.
using ModuleDescription = const ModuleDescriptor& (*)();
