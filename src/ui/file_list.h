// File lists and file-name fields.
#pragma once
#include <string>

// Lists dir + "*" + ext. found = "O" when `name` exists, else "N". Mode "N" only tests; any other
// mode shows the list for a choice (L load, K kill, V view); `name` receives the choice.
void FileList(const std::string& dir, std::string& name, const std::string& ext, std::string& found,
              const std::string& mode);
// Field check for a file name: sets S.Answer to "NN" when the field must be edited again.
void CheckFileName(std::string& name, const std::string& ext);
