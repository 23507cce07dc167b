/*
 * Turns the checker's findings into display texts and decides whether a setting still needs the
 * question before Send. asksAbout() and dontAskAgain() meet in one map from setting name to
 * fingerprint, which the constructor fills from the file and dontAskAgain() writes back. The text
 * functions hold no state and build their result on each call.
 */
#include "app/check_prompt.h"

#include <cstdint>
#include <cstdio>

#include "midi/remembered_ports.h"
#include "model/message_text.h"

namespace tonarix {

std::string sendCheckQuestion(std::size_t count) {
    // Written out whole, as the guide quotes it.
    return fill(txn("{count} thing to check — Send anyway?", "{count} things to check — Send anyway?", count),
                {{"count", std::to_string(count)}});
}

std::string findingListItem(const CheckFinding& finding) {
    // TRANSLATORS: {finding} is the checker's sentence, {rule} its rule's id (as lint prints it).
    if (finding.layer == 0)
        return fill(tx("All layers: {finding} ({rule})"), {{"finding", finding.text}, {"rule", finding.rule}});
    return fill(tx("Layer {layer}: {finding} ({rule})"),
                {{"layer", findingLayer(finding)}, {"finding", finding.text}, {"rule", finding.rule}});
}

// Line breaks go between sentences and not after the last, so an empty result means that no
// finding concerns the control.
std::string findingsAbout(const std::vector<CheckFinding>& findings, int control, int layer) {
    std::string out;
    for (const CheckFinding& f : findings) {
        if (!findingConcerns(f, control, layer)) continue;
        if (!out.empty()) out += "\n";
        out += f.text;
    }
    return out;
}

CheckAcknowledgements::CheckAcknowledgements(std::string path) : path_(std::move(path)) {
    if (!path_.empty()) readKeyValueFile(path_, acknowledged_);
}

std::string CheckAcknowledgements::fingerprint(const std::vector<CheckFinding>& findings) {
    // FNV-1a over the lint lines: short, and the same on every machine and in every run.
    std::uint64_t hash = 14695981039346656037ull;
    // The line break after each line keeps "ab", "c" apart from "a", "bc". Order counts too: the
    // same findings in another order give another hash.
    for (const CheckFinding& f : findings)
        for (unsigned char c : lintLine(f) + "\n") {
            hash ^= c;
            hash *= 1099511628211ull;
        }
    // Sixteen hex digits, zero-padded, and the closing zero.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

bool CheckAcknowledgements::asksAbout(const std::string& settingName, const std::vector<CheckFinding>& findings) const {
    if (findings.empty()) return false;
    const auto known = acknowledged_.find(settingName);
    return known == acknowledged_.end() || known->second != fingerprint(findings);
}

FileResult CheckAcknowledgements::dontAskAgain(const std::string& settingName,
                                               const std::vector<CheckFinding>& findings) {
    // A name keeps one fingerprint: after answers for findings A and then B, meeting A again asks
    // again.
    acknowledged_[settingName] = fingerprint(findings);
    if (path_.empty()) return FileResult::success();
    return writeKeyValueFile(path_, acknowledged_);
}

}  // namespace tonarix
