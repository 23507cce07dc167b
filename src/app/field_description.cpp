#include "app/field_description.h"

#include <cctype>

#include "model/controls.h"
#include "model/message_text.h"
#include "model/name_tables.h"
#include "model/setting_editor.h"
#include "model/value_field.h"

namespace tonarix {

namespace {

// The dot is two UTF-8 bytes, so whatever shows the finished text has to decode it as UTF-8.
const char* const SEPARATOR = " \xC2\xB7 ";  // a middle dot between spaces

std::string trimRight(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    return s;
}

// The number half's three digits as a number, or -1.
int digitsOf(const std::string& number) {
    // Only the first three characters count: "007" gives 7, while "C3" is too short and gives -1.
    if (number.size() < 3) return -1;
    int value = 0;
    for (int i = 0; i < 3; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(number[static_cast<std::size_t>(i)]))) return -1;
        value = value * 10 + (number[static_cast<std::size_t>(i)] - '0');
    }
    return value;
}

// "Controller 007 Channel Volume", "Note 060 C3", "Program 001 GrandPno"; the
// number alone where the table has no name for it.
std::string assignmentText(int mode, const std::string& number, int noteNumber) {
    const int value = digitsOf(number);
    switch (mode) {
        case MODE_CONTROLLER: {
            const std::string& entry = functionEntry(value);
            // TRANSLATORS: {entry} is the list's entry, as "007 Channel Volume".
            return fill(tx("Controller {entry}"), {{"entry", trimRight(entry.empty() ? trimRight(number) : entry)}});
        }
        case MODE_NOTE: {
            const std::string& entry = noteEntry(noteNumber);
            return fill(tx("Note {entry}"), {{"entry", entry.empty() ? trimRight(number) : entry}});
        }
        case MODE_PROGRAM: {
            const std::string& entry = programEntry(value);
            return fill(tx("Program {entry}"), {{"entry", entry.empty() ? trimRight(number) : entry}});
        }
        default: return trimRight(number);
    }
}

}  // namespace

std::string describeValueField(int control, int layer, const Assignment& shown) {
    // In the words of the field: its channel and number halves as it shows them.
    const std::string text = shownFieldText(control, shown);
    const int mode = fieldModeOf(control, shown);
    const int noteNumber = shown.number;
    std::string out = controlInfo(control).label;
    if (isLayered(control)) out += SEPARATOR + fill(tx("layer {layer}"), {{"layer", std::to_string(layer)}});
    const std::size_t slash = text.find('/');
    const std::string channel = slash == std::string::npos ? std::string() : text.substr(0, slash);
    const std::string number = slash == std::string::npos ? text : text.substr(slash + 1);
    out += SEPARATOR + assignmentText(mode, number, noteNumber);
    if (channel == "--")
        out += SEPARATOR + tx("no channel");
    else if (!channel.empty())
        out += SEPARATOR + fill(tx("channel {channel}"), {{"channel", channel}});
    return out;
}

}  // namespace tonarix
