#include "app/unsaved_changes.h"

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

}  // namespace tonarix
