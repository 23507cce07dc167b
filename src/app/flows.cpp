#include "app/flows.h"

#include <cstdio>

#include "model/library_files.h"
#include "model/setting_format.h"
#include "transfer/sendfile.h"

namespace tonarix {

bool removePendingSentImage(const std::string& settingName) {
    if (removeSentImage != SENT_IMAGE_RAW) return false;
    removeSentImage = SENT_IMAGE_NONE;
    // Never anything outside the library folder, nor the folder itself.
    if (!libraryNameProblem(settingName).empty()) return false;
    return std::remove(sendFilePath(LibraryKind::Setting, settingName).c_str()) == 0;
}

}  // namespace tonarix
