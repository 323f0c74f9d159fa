// Screen #0, the introduction shown once at the start of a session.
#pragma once

// Shows screen #0 and reads its keys ("H" help, "N" notice); false when ESC asks to end the
// program (the screen is then cleared in colour 7 on 0), true when any other key continues.
bool IntroScreen();
