/*
 * Builds the question asked before unsaved changes are lost, choosing one whole sentence per
 * reason so that each can be translated as a unit.
 */
#include "app/unsaved_changes.h"

#include "model/message_text.h"
#include "model/quoted_text.h"
#include "model/translatable.h"

namespace tonarix {

std::string unsavedChangesQuestion(const std::string& displayName, LosingChanges why) {
    // The closing question doubles as the starting value, so Close needs no assignment below.
    const char* pattern = N_("Save the changes to the setting {name} before closing?");
    switch (why) {
        case LosingChanges::Load: pattern = N_("Save the changes to the setting {name} before loading another one?"); break;
        case LosingChanges::LoadReceived:
            pattern = N_("Save the changes to the setting {name} before loading the received one?");
            break;
        case LosingChanges::DefaultAll:
            pattern = N_("Save the changes to the setting {name} before resetting all layers to their defaults?");
            break;
        case LosingChanges::Close: break;
    }
    // Translate first, fill second: the catalogue is looked up by the text still holding {name}.
    return fill(tx(pattern), {{"name", quotedText(displayName)}});
}

}  // namespace tonarix
