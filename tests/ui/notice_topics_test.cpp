// The shipped notice has a topic for every module of the library, named after its title without "*".
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "base/errors.h"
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

namespace {

// The text of topic `name` of the shipped notice: from its heading to the next topic, "" when
// the notice has no such topic.
std::string TopicText(const std::string& name) {
  std::ifstream in(std::string(TELVANOR_SOURCE_DIR) + "/share/NOTICE.TXT", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string notice = text.str();
  NoticeIndex index = BuildNoticeIndex(notice);
  for (size_t t = 0; t < index.names.size(); ++t) {
    if (index.names[t] != name) continue;
    const size_t from = static_cast<size_t>(index.topics[t] - 1);
    const size_t to = t + 1 < index.topics.size() ? static_cast<size_t>(index.topics[t + 1] - 1) : notice.size();
    return notice.substr(from, to - from);
  }
  return "";
}

// Label of parameter k of the module titled `title`, as the parameter screen shows it (trimmed,
// without a trailing "(y/n)" or "(if ...)").
std::string ParameterLabel(const std::string& title, int k) {
  ResetState();
  for (int entry = 1; entry <= State::LibCount; ++entry) {
    std::string exists, header;
    S.Action = "BEGIN";
    S.Title.clear();
    Dispatch(entry, exists, header);
    if (exists != "Y" || !header.empty() || (S.Title != title && S.Title != "*" + title)) continue;
    std::string label = S.Param(k).substr(0, S.Param(k).find('\xB3'));
    label = label.substr(0, label.find('('));
    return label.substr(0, label.find_last_not_of(' ') + 1);
  }
  return "";
}

// Text with its line breaks and runs of blanks each made one blank.
std::string Flat(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r' || c == '\n') c = ' ';
    if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
  }
  return out;
}

TEST(ShippedNotice, ExplainsTheErrorsARunCanEndWith) {
  const std::string errors = Flat(TopicText("Errors of a run"));
  ASSERT_FALSE(errors.empty()) << "no topic \"Errors of a run\"";
  // Every error number a run can end with: those of the numbered errors and the lack of memory.
  for (int number : std::initializer_list<int>{kIllegalFunctionCall, kOverflow, 7, kSubscriptOutOfRange,
                                               kDivisionByZero, kFileNotFound, kInputPastEnd, kPathNotFound}) {
    EXPECT_NE(errors.find("Error " + std::to_string(number) + " "), std::string::npos) << number;
  }
  // Its most common cause: noise or a filter placed where no modulator has made the time grid.
  EXPECT_NE(errors.find("no Digital modulator before it"), std::string::npos) << errors;
}

TEST(ShippedNotice, TellsWhichFieldMendsANullNoiseBandwidth) {
  const std::string topic = Flat(TopicText("Noise bandwith is null !"));
  ASSERT_FALSE(topic.empty()) << "no topic \"Noise bandwith is null !\"";
  for (const std::string& label :
       {ParameterLabel("Coherent demodulation", 1), ParameterLabel("Raised cosine filter", 4)}) {
    ASSERT_FALSE(label.empty());
    EXPECT_NE(topic.find(Flat(label)), std::string::npos) << label << " in " << topic;
  }
}

}  // namespace
