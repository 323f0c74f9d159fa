#include "frontends/terminal/terminal_type.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace frontends {
namespace {

// A TERM without a terminfo entry falls back to a close one: the names it is made of, longest
// first (with their 256-colour entry first where the terminal has many colours), then xterm and
// vt100.
TEST(TerminalPaletteTest, CloseTerminalTypesForAnUnknownOne) {
  const struct {
    const char* term;
    bool manyColours;
    std::vector<std::string> tried;
  } cases[] = {
      {"xterm-kitty", true, {"xterm-256color", "xterm", "vt100"}},
      {"xterm-kitty", false, {"xterm", "vt100"}},
      {"alacritty", true, {"xterm-256color", "xterm", "vt100"}},
      {"screen.xterm-new", false, {"screen.xterm", "screen", "xterm", "vt100"}},
      {"tmux-direct", true, {"tmux-256color", "tmux", "xterm-256color", "xterm", "vt100"}},
      {"rxvt-unicode-24bit",
       true,
       {"rxvt-unicode-256color", "rxvt-unicode", "rxvt-256color", "rxvt", "xterm-256color", "xterm", "vt100"}},
      {"", false, {"xterm", "vt100"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    EXPECT_EQ(FallbackTerms(c.term, c.manyColours), c.tried);
  }
}

TEST(TerminalType, TerminfoEntriesAreLookedUpWithoutMakingAScreen) {
  EXPECT_TRUE(HasTerminfoEntry("xterm"));
  EXPECT_TRUE(HasTerminfoEntry("vt100"));
  EXPECT_FALSE(HasTerminfoEntry("xterm-nosuch"));
  EXPECT_FALSE(HasTerminfoEntry(""));
}

}  // namespace
}  // namespace frontends
