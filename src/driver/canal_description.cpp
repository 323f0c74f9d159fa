/*
 * Turns a canal file into plain data by loading it as a batch run does and asking its modules for
 * their definitions. DescribeCanal resets the process state, installs a silent front end, loads
 * the canal and then calls DescribePosition for positions 1 to S.CanalCount. Both work through the
 * shared record S, so DescribePosition needs a canal and the library already in memory.
 */
#include "driver/canal_description.h"

#include <ostream>

#include "base/basic_text.h"
#include "base/take_item.h"
#include "canal/canal_file.h"
#include "driver/batch_start.h"
#include "driver/fresh_start.h"
#include "driver/kept_mailbox.h"
#include "frontends/batch/batch_frontend.h"
#include "library/library.h"
#include "library/library_build.h"
#include "platform/frontend.h"
#include "state/state.h"

ShownPosition DescribePosition(int p) {
  ShownPosition shown;
  shown.position = p;
  // Declared before the mailbox is changed; its destructor puts the items back on return, after
  // `shown` is filled.
  KeptMailbox kept;
  S.CurrentPos = p;
  S.Action = "BEGIN";
  S.Title.clear();
  S.ParamCount = 0;
  std::string exists, header;
  Dispatch(S.CanalModule(p), exists, header);
  shown.module = ShownTitle(S.Title);
  ParseDefinitions();
  for (int k = 1; k <= S.ParamCount; ++k)
    shown.parameters.push_back({S.FieldLabel(k), S.CanalParam(p, k), Trim(S.FieldUnit(k))});
  return shown;
}

bool DescribeCanal(const std::string& name, ShownCanal& canal) {
  ResetToFreshStart();
  // A stream without a buffer discards what is written to it.
  std::ostream nowhere(nullptr);
  frontends::BatchFrontend front(nowhere, std::string());
  platform::SetFrontend(&front);
  bool damaged = false;
  const bool read = StartWithoutScreens() && ReadNamedCanal(name, damaged);
  if (read) {
    ReadCanalTitle(name, canal.title);
    for (int k = 1; k <= 24; ++k) canal.comment.push_back(S.CanalComment(k));
    while (!canal.comment.empty() && Trim(canal.comment.back()).empty()) canal.comment.pop_back();
    canal.n = S.N;
    for (int p = 1; p <= S.CanalCount; ++p) canal.positions.push_back(DescribePosition(p));
  }
  platform::SetFrontend(nullptr);
  return read;
}
