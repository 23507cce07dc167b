/*
 * Turns a setting into tab-separated text and compares two settings by that text. assignmentLine
 * builds the line for one control on one layer; settingListing and compareSettings both walk the
 * controls in the same order and call it, so a difference reads exactly like the listing.
 * differenceListing then joins the pairs that compareSettings found. No state is kept between
 * calls.
 */
#include "model/setting_listing.h"

#include <cstdio>

#include "model/controls.h"
#include "model/name_tables.h"
#include "model/note_names.h"
#include "model/value_field.h"

namespace tonarix {

namespace {

// A control without layers counts as one layer, so the loops below visit it once, as layer 1, and
// do not repeat it.
int layerCount(int control) { return isLayered(control) ? LAYER_COUNT : 1; }

}  // namespace

std::string assignmentLine(int control, int layer, const DeviceSetting& setting) {
    const Assignment& a = setting.at(control, layer);
    // Every kind as it is stored: a knob whose kind byte is not 1 does not pass for a controller.
    const int kindByte = a.kind;
    // The default covers a controller; the other cases overwrite it. An unlisted kind byte such as
    // 9 gives "Unknown(9)" and leaves the last column empty, while the channel and number are
    // still printed.
    std::string kind = "Controller";
    std::string shown;
    switch (kindByte) {
        case KIND_CONTROLLER: shown = functionEntry(a.number); break;
        case KIND_NOTE: kind = "Note"; shown = noteName(a.number); break;
        case KIND_PROGRAM: kind = "Program"; shown = programEntry(a.number); break;
        default: kind = "Unknown(" + std::to_string(kindByte) + ")"; break;
    }
    return std::string(controlInfo(control).label) + '\t' + (isLayered(control) ? std::to_string(layer) : "-") +
           '\t' + kind + '\t' + channelText(a.channel) + '\t' + std::to_string(a.number) + '\t' + shown;
}

std::string settingListing(const DeviceSetting& setting) {
    std::string text;
    for (int control = 0; control < CONTROL_COUNT; ++control)
        for (int layer = 1; layer <= layerCount(control); ++layer)
            text += assignmentLine(control, layer, setting) + '\n';
    return text;
}

std::vector<AssignmentDifference> compareSettings(const DeviceSetting& first, const DeviceSetting& second) {
    std::vector<AssignmentDifference> differences;
    for (int control = 0; control < CONTROL_COUNT; ++control)
        for (int layer = 1; layer <= layerCount(control); ++layer) {
            const Assignment& a = first.at(control, layer);
            const Assignment& b = second.at(control, layer);
            if (a == b) continue;
            AssignmentDifference d{control, layer, assignmentLine(control, layer, first),
                                   assignmentLine(control, layer, second)};
            // What show prints can be the same while a stored byte differs (the kind
            // of a control without one, or the reserved byte): name the bytes then.
            if (d.first == d.second) {
                // With equal lines and reserved bytes 0 and 1, the pair ends in "kind 1, reserved
                // 0" and "kind 1, reserved 1" for a controller. Both sides are extended together,
                // so they stay comparable.
                d.first += "\tkind " + std::to_string(a.kind) + ", reserved " + std::to_string(a.reserved);
                d.second += "\tkind " + std::to_string(b.kind) + ", reserved " + std::to_string(b.reserved);
            }
            differences.push_back(std::move(d));
        }
    return differences;
}

std::string differenceListing(const std::vector<AssignmentDifference>& differences) {
    if (differences.empty()) return "identical\n";
    std::string text;
    for (const auto& d : differences) text += "< " + d.first + "\n> " + d.second + '\n';
    return text;
}

}  // namespace tonarix
