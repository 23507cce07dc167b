// The core's messages reach a translator as whole sentences. A test catalogue "translates"
// every message id by writing its words in capitals (placeholders kept): whatever is still
// in small letters in a message, apart from the values put in (control labels, the
// instrument's function and program names, paths, port names), was glued on in English
// and no catalogue could ever translate it. Every id the messages asked for must also be
// in the template, or no translator would ever see it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/check_prompt.h"
#include "app/field_description.h"
#include "app/unsaved_changes.h"
#include "midi/heard_message_text.h"
#include "midi/midi_driver.h"
#include "midi/midi_ports.h"
#include "midi/port_advice.h"
#include "midi/remembered_ports.h"
#include "model/controls.h"
#include "model/curve_values.h"
#include "model/file_kind.h"
#include "model/library_files.h"
#include "model/message_text.h"
#include "model/name_tables.h"
#include "model/regular_file.h"
#include "model/setting_check.h"
#include "model/setting_format.h"
#include "model/translatable.h"
#include "sheet/sheet_content.h"
#include "support/assignments.h"
#include "support/temp_dir.h"
#include "transfer/bank_record.h"

using namespace tonarix;

namespace {

std::set<std::string>& asked() {
    static std::set<std::string> ids;
    return ids;
}

// The id in capitals, its {placeholders} as they are.
std::string capitals(const char* id) {
    std::string out;
    bool inPlaceholder = false;
    for (const char* p = id; *p; ++p) {
        if (*p == '{') inPlaceholder = true;
        if (*p == '}') inPlaceholder = false;
        out += inPlaceholder ? *p : static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    }
    return out;
}

std::string capitalSingular(const char* id) {
    asked().insert(id);
    return capitals(id);
}

std::string capitalPlural(const char* singular, const char* plural, unsigned long n) {
    asked().insert(singular);
    return capitals(n == 1 ? singular : plural);
}

// The values a message may carry in small letters: the names of the instrument's
// controls, functions and programs (kept as the instrument has them).
std::vector<std::string> instrumentNames() {
    std::vector<std::string> names;
    const auto add = [&](const std::string& entry) {
        std::string name = entry.size() > 4 ? entry.substr(4) : std::string();
        while (!name.empty() && name.back() == ' ') name.pop_back();
        if (!name.empty()) names.push_back(name);
    };
    for (const std::string& e : functionEntries()) add(e);
    for (const std::string& e : programEntries()) add(e);
    for (int c = 0; c < CONTROL_COUNT; ++c) names.push_back(controlInfo(c).label);
    for (const char* n : {"Pitch Bend", "After Touch", "Channel Pressure"}) names.push_back(n);
    // Longest first, so that a name holding another is taken whole.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    return names;
}

// What is left in small letters once the values are taken out.
std::string leftInEnglish(std::string text, const std::vector<std::string>& values) {
    for (const std::string& v : values) {
        if (v.empty()) continue;
        for (std::size_t at; (at = text.find(v)) != std::string::npos;) text.erase(at, v.size());
    }
    std::string small;
    for (char c : text)
        if (std::islower(static_cast<unsigned char>(c))) small += c;
    return small;
}

// The msgids of the committed template.
std::set<std::string> templateIds() {
    std::ifstream in(std::string(TONARIX_SOURCE_DIR) + "/po/tonarix.pot");
    std::set<std::string> ids;
    std::string line, id;
    bool inId = false;
    const auto unquote = [](const std::string& quoted) {
        std::string out;
        for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
            if (quoted[i] == '\\' && i + 2 < quoted.size()) {
                const char e = quoted[++i];
                out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
            } else {
                out += quoted[i];
            }
        }
        return out;
    };
    while (std::getline(in, line)) {
        if (line.rfind("msgid \"", 0) == 0) {
            inId = true;
            id = unquote(line.substr(6));
        } else if (inId && !line.empty() && line[0] == '"') {
            id += unquote(line);
        } else {
            if (inId && !id.empty()) ids.insert(id);
            inId = false;
        }
    }
    return ids;
}

int control(const std::string& label) { return testsupport::controlLabelled(label); }
Assignment cc(int channel, int number) { return testsupport::controllerOn(channel, number); }

// A setting that trips every rule of the checker at least once.
DeviceSetting troubled() {
    DeviceSetting s = startupDefaultSetting();
    s.at(control("K4"), 1) = cc(1, 74);       // duplicate of K1, with a jump
    s.at(control("S1"), 1) = cc(2, 71);       // three alike
    s.at(control("S2"), 1) = cc(2, 71);
    s.at(control("S3"), 1) = cc(2, 71);
    s.at(control("K2"), 2) = cc(1, 0);        // bank select
    s.at(control("K3"), 2) = cc(1, 6);        // data entry
    s.at(control("K1"), 2) = cc(1, 99);       // a parameter number
    s.at(control("K5"), 1) = cc(1, 64);       // a pedal switch on a knob
    s.at(control("F4"), 2) = cc(1, 123);      // channel mode
    s.at(control("F6"), 3) = cc(CHANNEL_NONE, 150);  // a reset
    s.at(control("S4"), 1) = cc(CHANNEL_NONE, 157);  // a button function on a slider
    s.at(control("Pedal B"), 1) = cc(1, 172);        // a slider function on a pedal
    s.at(control("S5"), 3) = cc(42, 80);             // no MIDI channel
    s.at(control("K6"), 1) = cc(1, 200);             // nothing to send
    s.at(control("K7"), 2) = {KIND_NOTE, 3, 60, 0};  // a note on a knob
    s.at(control("S6"), 2).kind = 9;                 // an unknown data type
    s.at(control("PLAY"), 1) = cc(1, 121);           // without layers
    s.at(control("K8"), 3) = cc(CHANNEL_NONE, 7);    // the keyboard's channel
    return s;
}

// The text of a web page: what stands between its tags, without its style sheet.
std::string textOfPage(const std::string& html) {
    std::string out;
    bool inTag = false;
    const std::size_t styleEnd = html.find("</style>");
    for (std::size_t i = styleEnd == std::string::npos ? 0 : styleEnd; i < html.size(); ++i) {
        if (html[i] == '<') inTag = true;
        else if (html[i] == '>') inTag = false;
        else if (!inTag) out += html[i];
    }
    // The entities the page writes for the characters of the text.
    for (const char* entity : {"&amp;", "&lt;", "&gt;", "&quot;"})
        for (std::size_t at; (at = out.find(entity)) != std::string::npos;) out.replace(at, std::strlen(entity), " ");
    return out;
}

struct Message {
    std::string what;
    std::function<std::string()> text;
    std::vector<std::string> values;  // put in as they are, whatever the language
};

class MessagePatterns : public ::testing::Test {
protected:
    void SetUp() override {
        asked().clear();
        installTranslator({capitalSingular, capitalPlural});
    }
    void TearDown() override { installTranslator({}); }

    void expectWhole(const Message& m) {
        const std::string text = m.text();
        EXPECT_FALSE(text.empty()) << m.what;
        std::vector<std::string> values = m.values;
        for (const std::string& n : names_) values.push_back(n);
        EXPECT_EQ(leftInEnglish(text, values), "") << m.what << ": \"" << text << "\"";
    }

    const std::vector<std::string> names_ = instrumentNames();
};

// The checker's findings (every rule), its rule texts and its counts.
std::vector<Message> checkerMessages() {
    std::vector<Message> out;
    for (const CheckFinding& f : checkSetting(troubled())) {
        // The rule's id is for scripts and stays as it is.
        out.push_back({f.rule + " (list item)", [f] { return findingListItem(f); }, {f.rule}});
        out.push_back({f.rule, [f] { return f.text; }, {}});
    }
    for (const CheckRule& rule : checkRules()) out.push_back({rule.id, [rule] { return tx(rule.summary); }, {}});
    for (std::size_t n : {1, 2, 7}) {
        out.push_back({"things to check", [n] { return thingsToCheck(n); }, {}});
        out.push_back({"send question", [n] { return sendCheckQuestion(n); }, {}});
    }
    return out;
}

// File errors and verdicts, library names, curves, the sheet; folder is a scratch folder.
std::vector<Message> fileMessages(const std::string& folder) {
    const std::string missing = folder + "/GONE.SYX";
    const std::vector<std::uint8_t> cut = {0xF0, 0x00, 0x20, 0x63, 0x00};
    std::vector<std::uint8_t> two = buildSettingMessage(settingImageOf(startupDefaultSetting()), settingHeader(3));
    const std::vector<std::uint8_t> one = two;
    two.insert(two.end(), one.begin(), one.end());
    two.insert(two.end(), {0xF0, 0x7E, 0x00, 0xF7});
    const auto problem = [](const std::vector<std::uint8_t>& b) { return judgeFile(b.data(), b.size(), "").problem; };
    const auto kind = [](const std::vector<std::uint8_t>& b) { return fileKindText(judgeFile(b.data(), b.size(), "")); };
    const auto readError = [](const std::string& path) {
        std::vector<std::uint8_t> bytes;
        return readRegularFile(path, FileUse::Setting, bytes).error;
    };
    return {
        {"empty file", [=] { return problem({}); }, {}},
        {"cut message", [=] { return problem(cut); }, {}},
        {"noise", [=] { return problem({1, 2, 3}); }, {}},
        {"a backup of two banks and another message", [=] { return kind(two); }, {}},
        {"one setting message", [=] { return kind(one); }, {}},
        {"a folder", [=] { return readError(folder); }, {folder}},
        {"a missing file", [=] { return readError(missing); }, {missing, std::strerror(ENOENT)}},
        {"a name leaving the library", [] { return libraryNameProblem("A/B"); }, {}},
        {"a name too long", [] { return libraryNameProblem("ABCDEFGHIJKL", 8); }, {}},
        {"key points out of order",
         [] {
             CurveKeyPoints p{};
             for (int i = 0; i < CURVE_KEY_POINT_COUNT; ++i) p.keyX[static_cast<std::size_t>(i)] = 10 * (7 - i);
             return keyPointsProblem(p);
         },
         {}},
        {"unsaved changes", [] { return unsavedChangesQuestion("BANK4", LosingChanges::Load); }, {}},
        {"an untitled sheet", [] { return sheetContent(startupDefaultSetting(), "", "2027-01-03", 0).title; }, {}},
        // The sheet's words, without its markup and style; SysEx is the instrument's word in every language.
        {"the sheet as a web page", [] { return textOfPage(sheetHtml(sheetContent(troubled(), "", "2027-01-03", 0))); },
         {"duplicate", "bank-select", "data-entry", "parameter-number", "pedal-switch", "channel-mode", "reset",
          "switch-only", "continuous-only", "channel-range", "sends-nothing", "hidden-kind", "SysEx"}},
    };
}

// Ports, transfers, verification, the value fields and what Listen and Monitor show.
std::vector<Message> portMessages() {
    VerifyResult differs;
    differs.outcome = VerifyOutcome::Differs;
    differs.differences.resize(2);
    HeardMessage sysex;
    sysex.kind = HeardKind::SysEx;
    sysex.number = 12;
    HeardMessage controller;
    controller.kind = HeardKind::ControlChange;
    controller.channel = 2;
    controller.number = 7;
    controller.value = 64;
    return {
        {"port busy", [] { return portOpenProblemText(PortSide::Input, "PORT 1", MIDI_PORT_BUSY); }, {}},
        {"port error", [] { return portOpenProblemText(PortSide::Output, "PORT 1", MIDI_HOST_ERROR); }, {}},
        {"port gone", [] { return portWentAwayText(PortSide::Output, "PORT 1", true); }, {}},
        {"no output, with advice",
         [] {
             return portFailureText(N_("Nothing was sent: {problem}."), PortSide::Output, PortProblem::NotChosen,
                                    N_("close this window"));
         },
         {}},
        {"advice after a failed open",
         [] { return portAdvice(PortSide::Input, PortProblem::OpenFailed, N_("close this window with \"Exit\"")); },
         {}},
        {"no ports", [] { return noMidiPortsText(""); }, {}},
        {"remembered port missing", [] { return missingRememberedPortText(true, "PORT 1"); }, {}},
        {"port unplugged", [] { return disconnectedPortText(false, "PORT 1"); }, {}},
        {"bank differs", [=] { return verifyText(4, differs); }, {}},
        {"value field", [] { return describeValueField(control("K4"), 2, cc(2, 10)); }, {}},
        {"heard SysEx", [=] { return messageShortText(sysex) + monitorNumberText(sysex); }, {}},
        {"heard controller", [=] { return messageShortText(controller); }, {}},
        {"controls and layers",
         [] { return controlsText({{control("K4"), 1}, {control("K4"), 3}, {control("S1"), 2}}); },
         {}},
    };
}

TEST_F(MessagePatterns, EveryFindingOfTheCheckerIsOneSentenceOfTheCatalogue) {
    std::set<std::string> rules;
    for (const CheckFinding& f : checkSetting(troubled())) rules.insert(f.rule);
    EXPECT_EQ(rules.size(), checkRules().size()) << "the setting should trip every rule";
    for (const Message& m : checkerMessages()) expectWhole(m);
}

TEST_F(MessagePatterns, FileMessagesAreWholeSentences) {
    testsupport::TempDir dir;
    for (const Message& m : fileMessages(dir.str())) expectWhole(m);
}

TEST_F(MessagePatterns, PortTransferAndListeningMessagesAreWholeSentences) {
    for (const Message& m : portMessages()) expectWhole(m);
}

TEST_F(MessagePatterns, EveryIdAMessageAsksForIsInTheTemplate) {
    testsupport::TempDir dir;
    for (const auto& messages : {checkerMessages(), fileMessages(dir.str()), portMessages()})
        for (const Message& m : messages) (void)m.text();
    ASSERT_GT(asked().size(), 60u);
    const std::set<std::string> ids = templateIds();
    ASSERT_FALSE(ids.empty()) << "po/tonarix.pot could not be read";
    for (const std::string& id : asked())
        EXPECT_TRUE(ids.count(id)) << "\"" << id << "\" is translated where it is shown but is not in po/tonarix.pot "
                                                  "(mark it with N_ or pass it to tx directly)";
}

}  // namespace
