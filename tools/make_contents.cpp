// Build step: writes CONTENTS, the page and topic index of NOTICE.TXT.
// Usage: make_contents NOTICE.TXT CONTENTS
#include <cstdio>
#include <fstream>
#include <sstream>

#include "ui/notice_index.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_contents NOTICE.TXT CONTENTS\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "make_contents: cannot read %s\n", argv[1]);
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  NoticeIndex index = BuildNoticeIndex(text.str());
  if (index.topics.empty()) {
    std::fprintf(stderr, "make_contents: %s has no topic heading\n", argv[1]);
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << FormatContents(index);
  return out ? 0 : 1;
}
