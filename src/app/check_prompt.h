// The editor's side of the setting checker without a window: the texts of the Check
// window and of the question before Send, and which settings the musician asked not to be
// asked about again.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "model/file_result.h"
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
// in it, so that a new finding in the same setting is asked about again. Kept between
// runs in a file of key=value lines (the setting's name = a fingerprint of its findings).
inline constexpr const char* CHECK_ACKNOWLEDGEMENTS_FILE_NAME = "checked.conf";

class CheckAcknowledgements {
public:
    // path: the file they are kept in ("" keeps them for this run only); a missing or
    // unreadable file holds none.
    explicit CheckAcknowledgements(std::string path = "");
    bool asksAbout(const std::string& settingName, const std::vector<CheckFinding>& findings) const;
    // Remembers the answer; the file is rewritten in one piece (a failed write leaves the
    // answer for this run and the old file as it was).
    FileResult dontAskAgain(const std::string& settingName, const std::vector<CheckFinding>& findings);

    // The findings in a few characters: the same findings give the same text in every run.
    static std::string fingerprint(const std::vector<CheckFinding>& findings);

private:
    std::string path_;
    std::map<std::string, std::string> acknowledged_;  // setting name -> fingerprint
};

}  // namespace tonarix
