// The main window's Save / Send / Receive flows without the window: their questions, and
// the work file of a sent setting that must not outlive the send.
#pragma once

#include <string>

namespace tonarix {

inline constexpr const char* SAVE_SETTING_QUESTION = "Save the current setting?";
inline constexpr const char* SEND_SETTING_QUESTION = "Send the setting to Tonarix now?";

// Send writes the current setting as a raw image named after it ("Korvo//syx//" + name,
// no extension) for the Send File dialog. Once the dialog has sent it (removeSentImage
// is 1) the image is removed and the flag returns to "nothing pending". Returns whether
// a file was removed.
bool removePendingSentImage(const std::string& settingName);
// Removes the raw image written for sending the setting named settingName, whatever
// became of the send. Returns whether a file was removed.
bool removeSettingImage(const std::string& settingName);

}  // namespace tonarix
