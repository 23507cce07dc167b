// The main window's Save / Send / Receive flows without the window: their questions, and
// the work file of a sent setting that must not outlive the send.
#pragma once

#include <string>

namespace tonarix {

inline constexpr const char* SAVE_SETTING_QUESTION = "Save the current setting?";
inline constexpr const char* SEND_SETTING_QUESTION = "Send the setting to Tonarix now?";

// The removal of the raw image a send leaves is removePendingSentImage (transfer/sendfile.h).

}  // namespace tonarix
