#include "midi/port_advice.h"

#include <cctype>

#include "midi/midi_driver.h"
#include "model/message_text.h"
#include "model/translatable.h"

namespace tonarix {

std::string capitalised(std::string text) {
    // toupper is undefined for negative values, which a plain char may hold for non-ASCII bytes,
    // hence the cast.
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

std::string portProblemText(PortSide side, PortProblem problem) {
    // Whole phrases, so that the user guide can quote them as they stand.
    if (problem == PortProblem::NotChosen)
        return tx(side == PortSide::Input ? N_("no MIDI input is open") : N_("no MIDI output is open"));
    return tx(side == PortSide::Input ? N_("the MIDI input could not be opened")
                                      : N_("the MIDI output could not be opened"));
}

std::string portAdvice(PortSide side, PortProblem problem, const std::string& closeHow) {
    // closeHow is a message id ("close this window"), translated here.
    const std::string close = tx(closeHow);
    if (problem == PortProblem::NotChosen)
        // TRANSLATORS: {close} says how to close the window ("close this window"); it starts the sentence.
        return fill(tx("{close} and choose one with \"Device\" in the main window."), {{"close", capitalised(close)}});
    // TRANSLATORS: {close} says how to close the window ("close this window").
    return fill(tx(side == PortSide::Input ? N_("Check that the instrument is connected and switched on, or {close} and "
                                                "choose another input with \"Device\" in the main window.")
                                           : N_("Check that the instrument is connected and switched on, or {close} and "
                                                "choose another output with \"Device\" in the main window.")),
                {{"close", close}});
}

bool portOpenProblemIsKnown(int error) {
    return error == MIDI_PORT_BUSY || error == MIDI_PORT_NOT_PERMITTED || error == MIDI_PORT_GONE;
}

// The clauses below stand inside sentences; one that starts a sentence is capitalised
// by its first letter.
std::string portOpenProblemText(PortSide side, const std::string& name, int error) {
    // Whole phrases around the name, so that the user guide can quote them as they stand.
    const bool in = side == PortSide::Input;
    const char* pattern = nullptr;
    switch (error) {
        case MIDI_PORT_BUSY:
            pattern = in ? N_("the MIDI input \"{port}\" is in use by another program (close the port in that program, a "
                              "sequencer, synthesizer or another editor, or choose another port)")
                         : N_("the MIDI output \"{port}\" is in use by another program (close the port in that program, a "
                              "sequencer, synthesizer or another editor, or choose another port)");
            break;
        case MIDI_PORT_NOT_PERMITTED:
            pattern = in ? N_("no permission to open the MIDI input \"{port}\" (check that your user may use the sound "
                              "devices: a member of the group \"audio\", with read and write access to /dev/snd/seq)")
                         : N_("no permission to open the MIDI output \"{port}\" (check that your user may use the sound "
                              "devices: a member of the group \"audio\", with read and write access to /dev/snd/seq)");
            break;
        case MIDI_PORT_GONE:
            pattern = in ? N_("the MIDI input \"{port}\" is not connected any more")
                         : N_("the MIDI output \"{port}\" is not connected any more");
            break;
        default:
            // TRANSLATORS: {reason} is the driver's error, as "host error (the device may have been disconnected)".
            pattern = in ? N_("the MIDI input \"{port}\" could not be opened ({reason})")
                         : N_("the MIDI output \"{port}\" could not be opened ({reason})");
            break;
    }
    return fill(tx(pattern), {{"port", name}, {"reason", describeMidiError(error)}});
}

std::string portWentAwayText(PortSide side, const std::string& name, bool sentenceStart) {
    const bool in = side == PortSide::Input;
    const char* pattern =
        sentenceStart ? (in ? N_("The MIDI input \"{port}\" went away (unplugged or switched off)")
                            : N_("The MIDI output \"{port}\" went away (unplugged or switched off)"))
                      : (in ? N_("the MIDI input \"{port}\" went away (unplugged or switched off)")
                            : N_("the MIDI output \"{port}\" went away (unplugged or switched off)"));
    return fill(tx(pattern), {{"port", name}});
}

std::string portFailureText(const char* what, PortSide side, PortProblem problem, const std::string& closeHow) {
    return fill(tx(what), {{"problem", portProblemText(side, problem)}}) + "\n" + portAdvice(side, problem, closeHow);
}

}  // namespace tonarix
