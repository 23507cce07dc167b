#include "midi/port_advice.h"

#include <cctype>

#include "midi/midi_driver.h"

namespace tonarix {

std::string capitalised(std::string text) {
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

std::string portProblemText(PortSide side, PortProblem problem) {
    // Whole phrases, so that the user guide can quote them as they stand.
    if (problem == PortProblem::NotChosen)
        return side == PortSide::Input ? "no MIDI input is open" : "no MIDI output is open";
    return side == PortSide::Input ? "the MIDI input could not be opened" : "the MIDI output could not be opened";
}

std::string portAdvice(PortSide side, PortProblem problem, const std::string& closeHow) {
    if (problem == PortProblem::NotChosen)
        return capitalised(closeHow) + " and choose one with \"Device\" in the main window.";
    return "Check that the instrument is connected and switched on, or " + closeHow +
           (side == PortSide::Input ? " and choose another input with \"Device\" in the main window."
                                    : " and choose another output with \"Device\" in the main window.");
}

namespace {

// "the MIDI input "NAME": the closing quote belongs to the phrase that follows.
std::string named(PortSide side, const std::string& name, bool sentenceStart = false) {
    if (sentenceStart)
        return std::string(side == PortSide::Input ? "The MIDI input \"" : "The MIDI output \"") + name;
    return std::string(side == PortSide::Input ? "the MIDI input \"" : "the MIDI output \"") + name;
}

}  // namespace

bool portOpenProblemIsKnown(int error) {
    return error == MIDI_PORT_BUSY || error == MIDI_PORT_NOT_PERMITTED || error == MIDI_PORT_GONE;
}

std::string portOpenProblemText(PortSide side, const std::string& name, int error) {
    // Whole phrases around the name, so that the user guide can quote them as they stand.
    const std::string port = named(side, name);
    switch (error) {
        case MIDI_PORT_BUSY:
            return port +
                   "\" is in use by another program (close the port in that program, a sequencer, synthesizer "
                   "or another editor, or choose another port)";
        case MIDI_PORT_NOT_PERMITTED:
            return std::string(side == PortSide::Input ? "no permission to open the MIDI input \""
                                                       : "no permission to open the MIDI output \"") +
                   name +
                   "\" (check that your user may use the sound devices: a member of the group \"audio\", with "
                   "read and write access to /dev/snd/seq)";
        case MIDI_PORT_GONE: return port + "\" is not connected any more";
        default: return port + "\" could not be opened (" + describeMidiError(error) + ")";
    }
}

std::string portWentAwayText(PortSide side, const std::string& name, bool sentenceStart) {
    return named(side, name, sentenceStart) + "\" went away (unplugged or switched off)";
}

std::string portFailureText(const std::string& what, PortSide side, PortProblem problem,
                            const std::string& closeHow) {
    return what + portProblemText(side, problem) + ".\n" + portAdvice(side, problem, closeHow);
}

}  // namespace tonarix
