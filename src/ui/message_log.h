// The message boxes shown lately, for a batch run, where nobody reads the screen, to tell them.
#pragma once
#include <string>
#include <vector>

// The texts of the boxes that waited for a key since ForgetLastMessage (messages.h), in order.
std::vector<std::string> MessagesShown();
