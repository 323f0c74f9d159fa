// The save dialogue of the canal editor: file name, former title, new title and comment.
#pragma once
#include <string>

// The save dialogue: file name (default `name`), former title, new title and comment, confirmation.
void SaveCanal(const std::string& name);
