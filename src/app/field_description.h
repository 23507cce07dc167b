// What a value field means, said in full for its tooltip: the control, the layer,
// the assignment with its name and the channel, e.g.
//   "K4 · layer 1 · Controller 007 Channel Volume · channel 03".
#pragma once

#include <string>

namespace tonarix {

// control: control order 0–34; layer 1–3 (transport and the other controllers have
// one assignment for all layers); mode a tonarix::FieldMode; text the field's text
// ("03/007", "--/147", "01/C3"); noteNumber the note a mode-2 field keeps.
std::string describeValueField(int control, int layer, int mode, const std::string& text, int noteNumber);

}  // namespace tonarix
