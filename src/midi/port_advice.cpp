#include "midi/port_advice.h"

#include <cctype>

namespace tonarix {

namespace {

const char* sideName(PortSide side) { return side == PortSide::Input ? "input" : "output"; }

std::string capitalised(std::string text) {
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

}  // namespace

std::string portProblemText(PortSide side, PortProblem problem) {
    const std::string port = std::string("MIDI ") + sideName(side);
    return problem == PortProblem::NotChosen ? "no " + port + " is open" : "the " + port + " could not be opened";
}

std::string portAdvice(PortSide side, PortProblem problem, const std::string& closeHow) {
    const std::string device = " with \"Device\" in the main window.";
    if (problem == PortProblem::NotChosen) return capitalised(closeHow) + " and choose one" + device;
    return "Check that the instrument is connected and switched on, or " + closeHow + " and choose another " +
           sideName(side) + device;
}

std::string portFailureText(const std::string& what, PortSide side, PortProblem problem,
                            const std::string& closeHow) {
    return what + ": " + portProblemText(side, problem) + ".\n" + portAdvice(side, problem, closeHow);
}

}  // namespace tonarix
