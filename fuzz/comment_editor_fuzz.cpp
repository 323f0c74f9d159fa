// Fuzzes the comment editor: the bytes are keys typed into a page holding a few lines of text.
#include <cstdint>

#include "base/array.h"
#include "fuzz_support.h"
#include "ui/comment_editor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDir();
  ResetState();
  ResetConsole();
  Array<std::string> lines(1, 24);
  lines(1) = "First line of the comment";
  lines(2) = std::string(80, 'x');
  lines(24) = "Last";
  platform::ScriptedFrontend front;
  front.FeedKeys(fuzz::KeysFromBytes(data, size, 3000));
  fuzz::FrontendScope scope(&front);
  fuzz::RunSession([&] { CommentEditor(lines); });
  for (int k = 1; k <= 24; ++k)
    if (lines(k).size() > 80) std::abort();  // a line never grows past the page width
  return 0;
}
