// What the save, send and receive flows hand on to each other while the program runs.
// Nothing here outlives the program; dialogs get what they need as a request and give
// back a result, and only their callers record it here.
#pragma once

#include <string>

namespace tonarix {

// The name the user last confirmed in the Filename dialog, without folder and
// extension; Save and Send build their file names from it. Starts empty.
extern std::string currentSettingName;

}  // namespace tonarix
