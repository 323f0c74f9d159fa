// The one-page comment editor (24 lines of 80 characters).
#pragma once
#include <string>

#include "base/array.h"

void CommentEditor(Array<std::string>& lines);
// Opens the editor on the canal comment over the current screen and puts the screen back.
void EditComment();
