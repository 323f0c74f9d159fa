#include "ui/notice_comment_wait.h"

#include <gtest/gtest.h>

#include "support/fresh_state.h"
#include "support/scratch_dir.h"
#include "ui/notice_index.h"

namespace {

class NoticeCommentWaitTest : public FreshState<> {
 protected:
  ScratchDir dir_;
};

const char kPrompt[] = "              Notice,  Comment,  other key: continue";

// N shows the notice topic of the module at the current position, C edits the canal comment; the
// prompt comes back after each, and another key goes on.
TEST_F(NoticeCommentWaitTest, NoticeAndCommentKeysComeBackToThePrompt) {
  const std::string notice = "Alpha\r\n=====\r\nalpha text\r\nBeta\r\n====\r\nbeta text\r\n";
  dir_.Write("NOTICE.TXT", notice);
  dir_.Write("CONTENTS", FormatContents(BuildNoticeIndex(notice)));
  S.LibName(4) = "*Beta";
  S.CanalModule(2) = 4;
  S.CurrentPos = 2;
  front.Feed("n{ESC}cHi{ESC}x");
  int ch = 0, scan = 0;
  NoticeCommentWait(ch, scan);
  EXPECT_EQ(ch, 'x');
  EXPECT_EQ(scan, 0);
  EXPECT_EQ(front.KeysLeft(), 0u);
  ASSERT_EQ(front.screens.size(), 7u);  // prompt, notice, prompt, editor (H, i, ESC), prompt
  EXPECT_NE(front.screens[2].find(kPrompt), std::string::npos);
  EXPECT_NE(front.screens[1].find("beta text"), std::string::npos) << front.screens[1];
  EXPECT_EQ(S.CanalComment(1), "Hi");
  EXPECT_TRUE(S.CanalEdited);
  EXPECT_EQ(ScreenRow(25), kPrompt);
}

// No key comes when waits are skipped: the wait goes on at once, without a key.
TEST_F(NoticeCommentWaitTest, SkippedWaitGoesOnWithoutAKey) {
  S.SkipWaits = "Y";
  front.Feed("c");
  int ch = 7, scan = 7;
  NoticeCommentWait(ch, scan);
  EXPECT_EQ(ch, 0);
  EXPECT_EQ(scan, 0);
  EXPECT_EQ(front.KeysLeft(), 1u);
}

}  // namespace
