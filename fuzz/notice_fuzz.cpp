// Fuzzes the notice viewer: NOTICE.TXT and CONTENTS both come from the fuzz bytes (CONTENTS may
// instead be the index made from that NOTICE.TXT, to reach the pages), then the topic name and keys.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>

#include "fuzz_support.h"
#include "platform/whole_file.h"
#include "ui/help_viewer.h"
#include "ui/notice_index.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDir();
  ResetState();
  ResetConsole();
  FuzzedDataProvider in(data, size);
  const bool madeIndex = in.ConsumeBool();
  std::string notice = in.ConsumeRandomLengthString(20000);
  std::string contents = madeIndex ? FormatContents(BuildNoticeIndex(notice)) : in.ConsumeRandomLengthString(4000);
  std::string topic = in.ConsumeRandomLengthString(40);
  NoticeIndex parsed;
  ParseContents(contents, parsed);
  platform::WriteWholeFile("NOTICE.TXT", notice);
  platform::WriteWholeFile("CONTENTS", contents);
  std::vector<uint8_t> rest = in.ConsumeRemainingBytes<uint8_t>();
  platform::ScriptedFrontend front;
  front.FeedKeys(fuzz::KeysFromBytes(rest.data(), rest.size(), 300));
  fuzz::FeedEnters(front, 4);
  fuzz::FrontendScope scope(&front);
  fuzz::RunSession([&] { HelpViewer(topic); });
  return 0;
}
