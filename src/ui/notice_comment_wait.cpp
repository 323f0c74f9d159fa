/*
 * Repeats the Notice/Comment prompt after each visit to the notice or the comment editor, until
 * another key ends it.
 */
#include "ui/notice_comment_wait.h"

#include "base/take_item.h"
#include "state/state.h"
#include "ui/comment_editor.h"
#include "ui/help_viewer.h"
#include "ui/messages.h"

void NoticeCommentWait(int& ch, int& scan) {
  for (;;) {
    // WaitKey can return without setting these; the zeros then end the loop.
    ch = scan = 0;
    WaitKey(-3, ch, scan);
    if (ch == 'C' || ch == 'c') {
      EditComment();
    } else if (ch == 'N' || ch == 'n') {
      HelpViewer(ShownTitle(S.LibName(S.CanalModule(S.CurrentPos))));
    } else {
      return;
    }
  }
}

void NoticeCommentWait() {
  int ch, scan;
  NoticeCommentWait(ch, scan);
}
