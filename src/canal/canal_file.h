// Canal files STOCK\NAME.CAN: the title, the comment page, the N of the canal, and its modules
// stored by title with their parameter texts, in CR LF text lines.
#pragma once
#include <string>
#include <vector>

// Reads STOCK\<name>.CAN (name: a plain name of 1..8 characters) into the canal in memory.
// Damage found in the file (a file cut short, modules the library lacks, parameter values missing)
// is reported in a message box and what could be read is kept; `damage`, when given, receives the
// texts of those messages. Returns false, leaving the canal in memory unchanged, when the name is
// refused, the file is missing or it holds no canal.
bool LoadCanal(const std::string& name, std::vector<std::string>* damage = nullptr);
// The title line of STOCK\<name>.CAN; false when the name is refused or the file holds no canal.
bool ReadCanalTitle(const std::string& name, std::string& title);
// The save dialogue: file name (default `name`), former title, new title and comment, confirmation.
void SaveCanal(const std::string& name);
// The canal in memory as the text of a canal file under `title`; the module titles and parameter
// counts come from each position's module at "BEGIN" (the mailbox is left as it was).
std::string CanalFileText(const std::string& title);
// Writes the canal in memory to `dosPath` whole or not at all. Returns false when the file could
// not be written.
bool WriteCanalFile(const std::string& dosPath, const std::string& title);
