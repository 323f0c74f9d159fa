// Help files (".HLP", paged 23 lines) and the notice (NOTICE.TXT with its CONTENTS index).
#pragma once
#include <string>

// `name` ends in ".HLP" for a help file; anything else is a notice topic name.
void HelpViewer(const std::string& name);
