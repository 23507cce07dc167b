#include "app/unsaved_changes.h"

#include <cstdio>

#include "model/setting_format.h"
#include "model/quoted_text.h"

namespace tonarix {

std::string unsavedChangesQuestion(const std::string& displayName, LosingChanges why) {
    const std::string asked = "Save the changes to the setting " + quotedText(displayName);
    switch (why) {
        case LosingChanges::Load: return asked + " before loading another one?";
        case LosingChanges::LoadReceived: return asked + " before loading the received one?";
        case LosingChanges::DefaultAll: return asked + " before resetting all layers to their defaults?";
        case LosingChanges::Close: break;
    }
    return asked + " before closing?";
}

bool discardReceivedHandOver() { return std::remove(syxPath(RECEIVED_COPY).c_str()) == 0; }

}  // namespace tonarix
