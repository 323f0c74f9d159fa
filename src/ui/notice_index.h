// The index of the notice: NOTICE.TXT is cut into pages and topics, and CONTENTS lists them.
//
// A topic starts at a heading line: a line beginning in column 1 that is followed by a line made
// only of "=" characters; the heading is the topic's name. Every topic starts a page, and a page
// longer than 20 lines continues on a new page.
#pragma once
#include <string>
#include <vector>

struct NoticeIndex {
  std::vector<long> pages;   // 1-based byte positions of the first line of each page
  std::vector<long> topics;  // 1-based byte positions of each topic heading
  std::vector<std::string> names;
};

NoticeIndex BuildNoticeIndex(const std::string& notice);
// CONTENTS: P and T, the P page positions, the T topic positions, the T names (one value per line, CR LF).
std::string FormatContents(const NoticeIndex& index);
// Reads CONTENTS (values separated by commas or line breaks; names may be quoted). False if malformed.
bool ParseContents(const std::string& text, NoticeIndex& index);
