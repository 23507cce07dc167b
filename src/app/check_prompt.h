// The editor's side of the setting checker without a window: the texts of the Check
// window and of the question before Send, and which settings the musician asked not to be
// asked about again.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "model/setting_check.h"

namespace tonarix {

// "3 things to check — Send anyway?"
std::string sendCheckQuestion(std::size_t count);
inline constexpr const char* SEND_CHECK_SHOW = "Show";
inline constexpr const char* SEND_CHECK_SEND = "Send anyway";
inline constexpr const char* SEND_CHECK_DONT_ASK = "Don't ask again for this setting";

// A finding as the Check window lists it: "Layer 1: K1 and K4 both send ... (duplicate)",
// "All layers: ...".
std::string findingListItem(const CheckFinding& finding);

// What the marks' tooltips and the value fields add: the sentences of the findings about
// a control on the layer shown, one a line; "" when there are none.
std::string findingsAbout(const std::vector<CheckFinding>& findings, int control, int layer);

// "Don't ask again for this setting": remembered for the setting's name and what was found
// in it, so that a new finding in the same setting is asked about again.
class CheckAcknowledgements {
public:
    bool asksAbout(const std::string& settingName, const std::vector<CheckFinding>& findings) const;
    void dontAskAgain(const std::string& settingName, const std::vector<CheckFinding>& findings);

private:
    static std::string keyOf(const std::string& settingName, const std::vector<CheckFinding>& findings);
    std::set<std::string> acknowledged_;
};

}  // namespace tonarix
