// The common look of the text screens: beep, boxes, stacked screen frames, boxed titles, centred
// headings, help lines, key labels, the message box, the wait for a key, saved pages, "Patient".
#pragma once
#include <string>

// A tone of `freq` Hz for BeepLength ticks; 0 means 900 (and `freq` receives 900).
void Beep(int& freq);
void Beep(const int& freq = 0);  // a constant or a literal frequency (an int variable takes the form above)
// Box with corners (top, left) and (top + height, left + width); style 1 single, 2 double,
// any other value that character everywhere (32 erases). Foreground 7 afterwards in text mode.
void DrawBox(int top, int left, int height, int width, int style);
void TitleBox(int row, const std::string& text);
void PrintHeading(const std::string& text);
void PrintHelpLine(const std::string& text);
void KeyLabel(const std::string& text, int colour);
// "W": visible screen to `page`; "R": clear, then `page` back to the screen.
void SaveScreen(const std::string& op, int page);
void ShowPatient();
// Clears the key line (row 25) in ColorKeys (or `colour`) on black; the cursor at its column 1.
void ClearKeyLine();
void ClearKeyLine(int colour);
// 0 prepares page 1 with the three stacked frames; 1..3 shows the frame of screen #kind.
void ScreenFrame(int kind);
// Centred box of "@"-separated lines; a leading "@" draws it and returns without waiting.
void MessageBox(const std::string& text);
// The text of the last message box shown since ForgetLastMessage ("" for none).
std::string LastMessage();
void ForgetLastMessage();
// Mode -1 "Hit any key", -3 the Notice/Comment prompt (its keys are NoticeCommentWait's, in
// ui/notice_comment_wait.h), 0 no prompt. Returns the key in ch/scan, which are left as they were
// when no key can come (waits skipped, a batch run).
void WaitKey(int mode, int& ch, int& scan);
void WaitKey(int mode = -1);
