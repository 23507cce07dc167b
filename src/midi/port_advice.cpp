/*
 * Builds the texts a dialog shows when a transfer has no usable port, from the arguments alone.
 * portFailureText joins the caller's lead-in, the problem and the advice, and the other two texts
 * also work on their own. closeHow should start in lower case, because one advice text opens with
 * it and the other has it in mid-sentence.
 */
#include "midi/port_advice.h"

#include <cctype>

namespace tonarix {

namespace {

std::string capitalised(std::string text) {
    // toupper is undefined for negative values, which a plain char may hold for non-ASCII bytes,
    // hence the cast.
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

}  // namespace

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

std::string portFailureText(const std::string& what, PortSide side, PortProblem problem,
                            const std::string& closeHow) {
    return what + portProblemText(side, problem) + ".\n" + portAdvice(side, problem, closeHow);
}

}  // namespace tonarix
