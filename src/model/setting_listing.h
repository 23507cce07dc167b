// A setting in words: one line per assignment, control by control and layer by layer,
// as `tonarix-cli show` prints it, and the lines in which two settings differ.
#pragma once

#include <string>
#include <vector>

#include "model/device_setting.h"

namespace tonarix {

// "F1\t1\tController\t01\t7\tVolume": label, layer ("-" for a control without
// layers), kind, channel ("--" for none), number, and the number in words.
std::string assignmentLine(int control, int layer, const DeviceSetting& setting);

// Every assignment of the setting, one line each (ending in '\n').
std::string settingListing(const DeviceSetting& setting);

// One assignment that differs: the line for the first setting and for the second.
struct AssignmentDifference {
    int control = 0;
    int layer = 1;
    std::string first;
    std::string second;
};

// The assignments that differ, in control order and layer by layer; the reserved
// byte counts too, since it is stored and sent.
std::vector<AssignmentDifference> compareSettings(const DeviceSetting& first, const DeviceSetting& second);

// The differences as text: "< line of the first\n> line of the second\n" for each,
// or "identical\n" when there are none.
std::string differenceListing(const std::vector<AssignmentDifference>& differences);

}  // namespace tonarix
