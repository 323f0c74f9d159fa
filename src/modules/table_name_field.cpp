/*
 * Checks a table name typed in a parameter field in two stages, the plain-name test and then the
 * file-name check.
 */
#include "modules/table_name_field.h"

#include "base/basic_text.h"
#include "platform/host_files.h"
#include "state/state.h"
#include "ui/file_list.h"
#include "ui/messages.h"

FieldCheck CheckTableNameField(int index, const std::string& ext) {
  std::string name = Trim(S.Param(index));
  if (!name.empty() && name != "999" && !platform::IsPlainName(name)) {
    MessageBox("File name refused: " + name + "@Only a plain name of 1 to 8 letters or digits is allowed");
    return Refuse();
  }
  const bool again = CheckFileName(name, ext);
  // Stored even when the field is edited again, so that the field shows the name offered by the
  // list.
  S.Param(index) = name;
  return again ? EditAgain() : Accept();
}
