// Construction of the library tables from the modules themselves, the parsing of parameter
// definition strings into the field tables, and the MODULE.TXT listing of the library.
#pragma once
#include <string>

// Splits one definition "label│default│width│type│unit" into FieldLabel(k), FieldWidth(k),
// FieldType(k) and FieldUnit(k) (k: 0..MaxParams); "UF"/"UT" in the unit become FreqUnit/TimeUnit.
void ParseDefinition(int k, const std::string& definition);
// ParseDefinition for k = 1..ParamCount from the definitions a module left in Param().
void ParseDefinitions();

// Fills LibName(), LibParamCount() and LibDefault(,), and the field types LibraryFieldType gives, by
// calling every entry 1..LibCount at "BEGIN".
// With `listing` given, the MODULE.TXT text of the modules (CR LF lines) is appended to it.
void BuildLibrary(std::string* listing = nullptr);

// The field type ("CHIF", "YYNN"...) of parameter `param` of library `entry` as the last
// BuildLibrary found it; "" for none.
std::string LibraryFieldType(int entry, int param);

// MODULE.TXT mode: builds the library while writing STOCK\MODULE.TXT, then acknowledges it
// in a message box. Returns the exit status (0 written, 1 the file could not be written).
int WriteModuleListing();
