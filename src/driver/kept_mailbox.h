// The mailbox items that a call of a module for its description ("BEGIN", "RESULT") overwrites,
// put back when the object goes.
#pragma once
#include <string>
#include <vector>

#include "state/state.h"

class KeptMailbox {
 public:
  KeptMailbox() : action_(S.Action), title_(S.Title), count_(S.ParamCount) {
    for (int k = S.Param.Lower(); k <= S.Param.Upper(); ++k) params_.push_back(S.Param(k));
  }
  ~KeptMailbox() {
    S.Action = action_;
    S.Title = title_;
    S.ParamCount = count_;
    for (int k = S.Param.Lower(); k <= S.Param.Upper(); ++k)
      S.Param(k) = params_[static_cast<size_t>(k - S.Param.Lower())];
  }
  KeptMailbox(const KeptMailbox&) = delete;
  KeptMailbox& operator=(const KeptMailbox&) = delete;

 private:
  std::string action_, title_;
  int count_;
  std::vector<std::string> params_;
};
