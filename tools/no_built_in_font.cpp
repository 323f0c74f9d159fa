// The font-table maker itself is built without built-in fonts: it reads the font files.
#include "platform/built_in_font.h"

namespace platform {

const BuiltInFont* BuiltInConsoleFont(int) { return nullptr; }

}  // namespace platform
