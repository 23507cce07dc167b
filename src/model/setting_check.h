// The setting checker: what in a setting will trip a musician up on stage although the
// instrument takes it without complaint. Two knobs on the same controller, a slider on
// bank select, a button on "All Notes Off", a byte from a damaged file the editor does
// not show: each is a finding that names its controls and layer and says in one line
// why it matters. Findings are warnings: nothing is ever refused because of them.
//
// One call, shared by the editor's marks, its Check window and Send question,
// `tonarix-cli lint` and the printable sheet.
#pragma once

#include <string>
#include <vector>

#include "model/device_setting.h"

namespace tonarix {

struct CheckFinding {
    std::string rule;           // the rule's id: "duplicate", "bank-select", ...
    int layer = 0;              // 1-3; 0 when only controls without layers take part
    std::vector<int> controls;  // control order, ascending
    std::string text;           // one sentence: what, and why it matters

    friend bool operator==(const CheckFinding& a, const CheckFinding& b) {
        return a.rule == b.rule && a.layer == b.layer && a.controls == b.controls && a.text == b.text;
    }
    friend bool operator!=(const CheckFinding& a, const CheckFinding& b) { return !(a == b); }
};

// Every finding of the setting: layers 1, 2, 3, then the controls without layers; within
// a layer by the first control they name.
std::vector<CheckFinding> checkSetting(const DeviceSetting& setting);

// The rules the checker applies, in the order the guide lists them.
struct CheckRule {
    const char* id;       // a short stable word, as lint prints it
    const char* summary;  // what it looks for, in one line
};
const std::vector<CheckRule>& checkRules();

// "K4,K5" (labels joined by commas, as lint prints them).
std::string findingControls(const CheckFinding& finding);
// "1", "2", "3", or "-".
std::string findingLayer(const CheckFinding& finding);
// The lint line without its end: layer, controls, rule, sentence, tab-separated.
std::string lintLine(const CheckFinding& finding);

// Whether a finding concerns this control as the layer shows it (a finding of the
// controls without layers holds in every layer).
bool findingConcerns(const CheckFinding& finding, int control, int layer);

// "1 thing to check", "3 things to check".
std::string thingsToCheck(std::size_t count);

}  // namespace tonarix
