// What a value field means, said in full for its tooltip: the control, the layer,
// the assignment with its name and the channel, e.g.
//   "K4 · layer 1 · Controller 007 Channel Volume · channel 03".
#pragma once

#include <string>

#include "model/device_setting.h"

namespace tonarix {

// control: control order 0–34; layer 1–3 (transport and the other controllers have
// one assignment for all layers); shown: what the control sends there.
std::string describeValueField(int control, int layer, const Assignment& shown);

}  // namespace tonarix
