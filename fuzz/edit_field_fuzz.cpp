// Fuzzes the field editor: the first bytes pick the field type, the width, the columns and the
// starting value; the rest are keys.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>

#include "fuzz_support.h"
#include "ui/form.h"

// Each input is decoded into one EditField call: the provider picks the type, geometry and texts,
// and the bytes left over become at most 500 keys. The call runs inside RunSession, so running out
// of keys is a normal end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* kTypes[] = {"CHIF", "CHI0", "CHI+", "CH+0", "ENTI", "ENT0", "ENT+", "EN+0", "LETT", "ULET",
                                 "DOS",  "YYNN", "FL29", "fl29", "FL03", "",     "CO03", "CO10", "CO1",  "XYZ"};
  constexpr size_t kTypeCount = sizeof(kTypes) / sizeof(kTypes[0]);
  fuzz::EnterScratchDir();
  ResetState();
  ResetConsole();
  FuzzedDataProvider in(data, size);
  std::string type = kTypes[in.ConsumeIntegralInRange<size_t>(0, kTypeCount - 1)];
  if (in.ConsumeBool()) type = "@" + type;
  // Widths and columns run from -2 to 90, so zero, negative and reversed ranges (start 40, end 10)
  // all reach the editor.
  const int width = in.ConsumeIntegralInRange<int>(-2, 90);
  const int startCol = in.ConsumeIntegralInRange<int>(-2, 90);
  const int endCol = in.ConsumeIntegralInRange<int>(-2, 90);
  const int row = in.ConsumeIntegralInRange<int>(1, 25);
  const std::string value = in.ConsumeRandomLengthString(90);
  const std::string label = in.ConsumeRandomLengthString(90);
  std::vector<uint8_t> rest = in.ConsumeRemainingBytes<uint8_t>();
  platform::ScriptedFrontend front;
  front.FeedKeys(fuzz::KeysFromBytes(rest.data(), rest.size(), 500));
  // Declared after front, so it is destroyed first and the installed pointer never outlives the
  // front end.
  fuzz::FrontendScope scope(&front);
  Locate(row, 1);
  fuzz::RunSession([&] { EditField(label, value, "", width, type, startCol, endCol); });
  return 0;
}
