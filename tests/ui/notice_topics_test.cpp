// The shipped notice has a topic for every module of the library, named after its title without "*".
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "library/library.h"
#include "state/state.h"
#include "ui/notice_index.h"

namespace {

TEST(ShippedNotice, HasTheGeneralTopicsAndOneTopicPerModule) {
  std::ifstream in(std::string(TELVANOR_SOURCE_DIR) + "/share/NOTICE.TXT", std::ios::binary);
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  NoticeIndex index = BuildNoticeIndex(text.str());
  const auto has = [&](const std::string& name) {
    return std::find(index.names.begin(), index.names.end(), name) != index.names.end();
  };
  EXPECT_TRUE(has("Practical hints"));
  ResetState();
  int modules = 0;
  for (int entry = 1; entry <= State::LibCount; ++entry) {
    std::string exists, header;
    S.Action = "BEGIN";
    S.Title.clear();
    Dispatch(entry, exists, header);
    if (exists != "Y" || !header.empty()) continue;
    ++modules;
    std::string title = S.Title.rfind('*', 0) == 0 ? S.Title.substr(1) : S.Title;
    EXPECT_TRUE(has(title)) << "no notice topic \"" << title << "\" for library entry " << entry;
  }
  RecordProperty("modules", modules);
}

}  // namespace
