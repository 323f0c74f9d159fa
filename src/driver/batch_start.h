// What a batch run and a sweep do first, with no screen shown: the settings of the working
// directory, the library, the canal named on the command line.
#pragma once
#include <string>
#include <vector>

// Exit status of a batch request refused before anything is run.
constexpr int kBatchRefused = 2;

// "telvanor: " and `message` on stderr, after the screens written so far (the front end's Report).
void BatchErrorLine(const std::string& message);
// BatchErrorLine(message); returns kBatchRefused.
int RefuseBatch(const std::string& message);
// Settings from RS.VAL (no command-line items) and the library built; false after the message
// when no graphics mode can be set.
bool StartWithoutScreens();
// STOCK\<canal>.CAN read into memory; false after the message when the name is refused or the file
// holds no canal. Damage found in a file that could be read goes to stderr, one line a message,
// and `damaged` tells whether there was any.
bool ReadNamedCanal(const std::string& canal, bool& damaged);
