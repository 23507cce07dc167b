#include "app/check_prompt.h"

namespace tonarix {

std::string sendCheckQuestion(std::size_t count) {
    // Written out whole, as the guide quotes it; N is the number.
    std::string text = count == 1 ? "1 thing to check — Send anyway?" : "N things to check — Send anyway?";
    if (count != 1) text.replace(0, 1, std::to_string(count));
    return text;
}

std::string findingListItem(const CheckFinding& finding) {
    const std::string where = finding.layer == 0 ? std::string("All layers") : "Layer " + findingLayer(finding);
    return where + ": " + finding.text + " (" + finding.rule + ")";
}

std::string findingsAbout(const std::vector<CheckFinding>& findings, int control, int layer) {
    std::string out;
    for (const CheckFinding& f : findings) {
        if (!findingConcerns(f, control, layer)) continue;
        if (!out.empty()) out += "\n";
        out += f.text;
    }
    return out;
}

std::string CheckAcknowledgements::keyOf(const std::string& settingName, const std::vector<CheckFinding>& findings) {
    std::string key = settingName;
    for (const CheckFinding& f : findings) key += "\n" + lintLine(f);
    return key;
}

bool CheckAcknowledgements::asksAbout(const std::string& settingName, const std::vector<CheckFinding>& findings) const {
    return !findings.empty() && acknowledged_.count(keyOf(settingName, findings)) == 0;
}

void CheckAcknowledgements::dontAskAgain(const std::string& settingName, const std::vector<CheckFinding>& findings) {
    acknowledged_.insert(keyOf(settingName, findings));
}

}  // namespace tonarix
