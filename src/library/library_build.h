// Construction of the library tables from the modules themselves, the parsing of parameter
// definition strings into the field tables, and the MODULE.TXT listing of the library.
#pragma once
#include <string>

// Splits one definition "label│default│width│type│unit" into FieldLabel(k), FieldWidth(k),
// FieldType(k) and FieldUnit(k) (k: 0..MaxParams); "UF"/"UT" in the unit become FreqUnit/TimeUnit.
void ParseDefinition(int k, const std::string& definition);
// ParseDefinition for k = 1..ParamCount from the definitions a module left in Param().
void ParseDefinitions();

// Fills LibName(), LibParamCount() and LibDefault(,) from the descriptions of entries 1..LibCount
// (the tables are made at the first call of the process, then copied).
// With `listing` given, the MODULE.TXT text of the modules (CR LF lines) is appended to it.
void BuildLibrary(std::string* listing = nullptr);

// The field type ("CHIF", "YYNN"...) of parameter `param` of library `entry` as its description
// gives it; "" for none.
std::string LibraryFieldType(int entry, int param);

// MODULE.TXT mode: builds the library while writing STOCK\MODULE.TXT, then acknowledges it
// in a message box. Returns the exit status (0 written, 1 the file could not be written).
int WriteModuleListing();
