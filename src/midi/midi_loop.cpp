/*
 * Lowercases both port names and reports a loop when they are equal and hold a loopback word; the
 * warning text is built separately, from whatever name it is given.
 */
#include "midi/midi_loop.h"

#include "model/file_names.h"
#include "model/message_text.h"

namespace tonarix {

bool formsMidiLoop(const std::string& inputName, const std::string& outputName) {
    if (inputName.empty() || lowerAscii(inputName) != lowerAscii(outputName)) return false;
    const std::string name = lowerAscii(inputName);
    // A word may stand anywhere: "Midi Through Port-0" is lowercased and then matches "through".
    for (const char* word : {"through", "loop", "virtual", "virmidi", "cable"})
        if (name.find(word) != std::string::npos) return true;
    return false;
}

std::string midiLoopWarningText(const std::string& portName) {
    return fill(tx("The MIDI input and output are the same port, \"{port}\": what goes out comes straight back in, and a "
                   "program that passes its input on to this output makes a loop. Choose the instrument's own ports to "
                   "talk to it."),
                {{"port", portName}});
}

}  // namespace tonarix
