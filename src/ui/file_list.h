// File lists and file-name fields.
#pragma once
#include <string>

// Lists dir + "*" + ext. found = "O" when `name` exists, else "N". Mode "N" only tests; any other
// mode shows the list for a choice (L load, K kill, V view); `name` receives the choice.
void FileList(const std::string& dir, std::string& name, const std::string& ext, std::string& found,
              const std::string& mode);
// Field check for a file name: true when the field must be edited again (a list was shown for a
// choice, which is now in `name`); false when the name is taken as it is.
[[nodiscard]] bool CheckFileName(std::string& name, const std::string& ext);
