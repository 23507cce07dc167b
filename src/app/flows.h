// The main window's Save / Send / Receive flows without the window: their questions, and
// the work file of a sent setting that must not outlive the send.
#pragma once

#include <string>
#include "model/translatable.h"

namespace tonarix {

inline constexpr const char* SAVE_SETTING_QUESTION = N_("Save the current setting?");
inline constexpr const char* SEND_SETTING_QUESTION = N_("Send the setting to Tonarix now?");
// When the send was confirmed but the Filename dialog, asked for the name to send
// under, was cancelled.
inline constexpr const char* SEND_CANCELLED_TEXT = N_("The setting was not sent: no name was given.");

// The removal of the raw image a send leaves is removePendingSentImage (transfer/sendfile.h).

}  // namespace tonarix
