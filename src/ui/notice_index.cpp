/*
 * Cuts the notice into pages and topics, writes that index as CONTENTS text and reads it back.
 * FormatContents puts the two counts first, and ParseContents depends on them to tell page
 * positions, topic positions and names apart. Positions are byte offsets, so an edit that shifts
 * text in the notice calls for a new index.
 */
#include "ui/notice_index.h"

#include <cmath>

#include "base/basic_text.h"
#include "platform/host_files.h"

namespace {

constexpr int kPageLines = 20;

// Trailing blanks are ignored, so "=== " counts, while a blank line does not.
bool IsUnderline(const std::string& line) {
  std::string t = RTrim(line);
  if (t.empty()) return false;
  for (char c : t)
    if (c != '=') return false;
  return true;
}

}  // namespace

NoticeIndex BuildNoticeIndex(const std::string& notice) {
  // Line start positions, in bytes from 1.
  std::vector<long> starts;
  std::vector<std::string> lines;
  long pos = 1;
  size_t i = 0;
  while (i < notice.size()) {
    size_t end = notice.find_first_of("\r\n", i);
    if (end == std::string::npos) end = notice.size();
    starts.push_back(pos + static_cast<long>(i));
    lines.push_back(notice.substr(i, end - i));
    size_t next = end;
    if (next < notice.size() && notice[next] == '\r') ++next;
    if (next < notice.size() && notice[next] == '\n') ++next;
    if (next == end) next = end + 1;
    i = next;
  }
  NoticeIndex index;
  int linesOnPage = 0;
  for (size_t k = 0; k < lines.size(); ++k) {
    // The last line can't be a heading, as no underline follows it.
    bool heading = !lines[k].empty() && lines[k][0] != ' ' && k + 1 < lines.size() && IsUnderline(lines[k + 1]);
    if (heading) {
      index.topics.push_back(starts[k]);
      index.names.push_back(Trim(lines[k]));
    }
    if (k == 0 || heading || linesOnPage == kPageLines) {
      index.pages.push_back(starts[k]);
      linesOnPage = 0;
    }
    ++linesOnPage;
  }
  return index;
}

std::string FormatContents(const NoticeIndex& index) {
  std::string out;
  const auto line = [&](const std::string& s) { out += s + "\r\n"; };
  line(std::to_string(index.pages.size()));
  line(std::to_string(index.topics.size()));
  for (long p : index.pages) line(std::to_string(p));
  for (long t : index.topics) line(std::to_string(t));
  // The quotes let a name with a comma come back as one value.
  for (const std::string& n : index.names) line("\"" + n + "\"");
  return out;
}

bool ParseContents(const std::string& text, NoticeIndex& index) {
  // Values are separated by commas or line breaks; a quoted value may hold commas.
  std::vector<std::string> values;
  for (const std::string& raw : platform::SplitLines(text)) {
    std::string cur;
    bool quoted = false;
    for (char c : raw) {
      if (c == '"') {
        quoted = !quoted;
      } else if (c == ',' && !quoted) {
        values.push_back(Trim(cur));
        cur.clear();
      } else {
        cur += c;
      }
    }
    // Only a value whose quote is still open at the end of the line keeps its outer blanks.
    values.push_back(quoted ? cur : Trim(cur));
  }
  size_t v = 0;
  // Skips empty values as long as `out` is empty, so callers pass a fresh string.
  const auto next = [&](std::string& out) {
    while (v < values.size() && values[v].empty() && out.empty()) ++v;  // blank lines between values
    if (v >= values.size()) return false;
    out = values[v++];
    return true;
  };
  std::string p, t;
  if (!next(p) || !next(t)) return false;
  double pages = Val(p), topics = Val(t);
  if (pages < 1 || topics < 1 || pages > 100000 || topics > 100000) return false;
  // Refused counts leave the caller's index alone; a failure after this point leaves it partly
  // filled.
  index = NoticeIndex{};
  // A byte position; a value no file could reach (beyond 1E15 either way) makes the index malformed.
  const auto position = [&](std::vector<long>& out) {
    std::string s;
    if (!next(s)) return false;
    const double value = Val(s);
    // The negated form makes a NaN fail as well.
    if (!(std::fabs(value) <= 1e15)) return false;
    out.push_back(static_cast<long>(value));
    return true;
  };
  for (int k = 0; k < static_cast<int>(pages); ++k)
    if (!position(index.pages)) return false;
  for (int k = 0; k < static_cast<int>(topics); ++k)
    if (!position(index.topics)) return false;
  for (int k = 0; k < static_cast<int>(topics); ++k) {
    std::string s;
    if (!next(s)) return false;
    index.names.push_back(s);
  }
  return true;
}
