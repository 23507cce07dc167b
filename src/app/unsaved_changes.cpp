#include "app/unsaved_changes.h"

#include <cstdio>

#include "model/setting_format.h"

namespace tonarix {

std::string unsavedChangesQuestion(const std::string& displayName, LosingChanges why) {
    const char* before = "closing";
    switch (why) {
        case LosingChanges::Close: before = "closing"; break;
        case LosingChanges::Load: before = "loading another one"; break;
        case LosingChanges::LoadReceived: before = "loading the received one"; break;
        case LosingChanges::DefaultAll: before = "resetting all layers to their defaults"; break;
    }
    return "Save the changes to the setting \"" + displayName + "\" before " + before + "?";
}

bool discardReceivedHandOver() { return std::remove(syxPath(RECEIVED_COPY).c_str()) == 0; }

}  // namespace tonarix
