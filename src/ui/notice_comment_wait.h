// The wait after a module of a run: the Notice/Comment prompt, N showing the module's notice topic
// and C editing the canal comment before the prompt comes back; any other key goes on.
#pragma once

// Returns the key that went on in ch/scan (both 0 when no key can come: waits skipped, a batch run).
void NoticeCommentWait(int& ch, int& scan);
void NoticeCommentWait();
