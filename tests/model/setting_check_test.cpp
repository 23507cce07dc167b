/*
 * Checks the rules that look through a setting for assignments that clash, send nothing or need
 * care. Each table case takes a fresh copy of the start-up defaults, applies one change and
 * compares the findings, shortened to layer, controls and rule. The rules met on the way are
 * collected, so that a rule without a case that triggers it fails the test. The remaining tests
 * cover the full sentences, the layers a finding concerns, generated images and the help page.
 */
#include "model/setting_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include "model/controls.h"
#include "model/device_setting.h"
#include "model/setting_format.h"
#include "support/assignments.h"

using namespace tonarix;

namespace {

// Control numbers by label, so that the table reads as the instrument does.
int C(const std::string& label) { return testsupport::controlLabelled(label); }

Assignment cc(int channel, int number) { return testsupport::controllerOn(channel, number); }
Assignment program(int channel, int number) { return testsupport::programOn(channel, number); }
Assignment note(int channel, int number) { return testsupport::noteOn(channel, number); }

// The findings in lint's first three columns, one per line.
std::string summary(const std::vector<CheckFinding>& findings) {
    // The findings stay in the order checkSetting returns them, so the expected texts pin that
    // order too. A finding of controls without layers has "-" in the first column.
    std::string out;
    for (const CheckFinding& f : findings) out += findingLayer(f) + " " + findingControls(f) + " " + f.rule + "\n";
    return out;
}

// The change works in place on a copy of the defaults, and expected is empty where the change must
// raise no finding.
struct Case {
    const char* what;
    std::function<void(DeviceSetting&)> change;
    const char* expected;  // summary() of the findings
};

}  // namespace

TEST(SettingCheck, TheSettingTheProgramStartsWithHasNothingToCheck) {
    // The table below builds on this: a finding in the untouched defaults would turn up in the
    // expected text of its cases as well.
    EXPECT_EQ(summary(checkSetting(startupDefaultSetting())), "");
}

TEST(SettingCheck, EveryRuleFindsWhatItIsFor) {
    // Many rows rely on values the defaults already hold. K1 sends CC 74 on channel 1 in layer 1,
    // so giving K4 the same yields "1 K1,K4 duplicate". For a control without layers, at is called
    // with layer 1.
    const Case cases[] = {
        {"two knobs on one controller", [](DeviceSetting& s) { s.at(C("K4"), 1) = cc(1, 74); }, "1 K1,K4 duplicate\n"},
        {"three of a layer, and the same elsewhere is no duplicate",
         [](DeviceSetting& s) {
             // Duplicates are looked for within a layer, so K2 on layer 3 starts no second
             // finding. The expected text names F6 before S5 although S5 is set first: controls
             // are listed in control order, not in order of change.
             s.at(C("K2"), 2) = cc(5, 20);
             s.at(C("S5"), 2) = cc(5, 20);
             s.at(C("F6"), 2) = cc(5, 20);
             s.at(C("K2"), 3) = cc(5, 20);
         },
         "2 K2,F6,S5 duplicate\n"},
        {"the same controller on another channel is another message",
         [](DeviceSetting& s) { s.at(C("K4"), 1) = cc(2, 74); }, ""},
        {"two buttons on one program", [](DeviceSetting& s) { s.at(C("F2"), 1) = program(1, 1); },
         "1 F1,F2 duplicate\n"},
        {"a button doubling a transport button in the layer it is in",
         [](DeviceSetting& s) { s.at(C("F3"), 3) = cc(1, 117); }, "3 F3,FF duplicate\n"},
        {"two transport buttons double each other in every layer: said once",
         [](DeviceSetting& s) { s.at(C("REW"), 1) = cc(1, 115); }, "- RTZ,REW duplicate\n"},
        {"a pedal doubling a slider is what pedals are for; two pedals are not",
         [](DeviceSetting& s) {
             s.at(C("Pedal A"), 1) = cc(1, 7);  // S1 on layer 1 sends it too
             s.at(C("B.C"), 1) = cc(1, 11);     // Pedal B and S2 send it
         },
         "- B.C,Pedal B duplicate\n"},
        {"two notes alike", [](DeviceSetting& s) {
             s.at(C("F1"), 2) = note(10, 36);
             s.at(C("STOP"), 2) = note(10, 36);
         },
         "2 F1,STOP duplicate\n"},
        {"bank select without a program change to choose the sound",
         [](DeviceSetting& s) { s.at(C("K3"), 2) = cc(4, 0); }, "2 K3 bank-select\n"},
        {"bank select beside program buttons of its channel is a bank chooser",
         [](DeviceSetting& s) {
             // CC 0 and CC 32 are the two halves of bank select. The program button on the same
             // channel 4 is what takes the finding away.
             s.at(C("K3"), 2) = cc(4, 32);
             s.at(C("F1"), 2) = program(4, 10);
         },
         ""},
        {"data entry", [](DeviceSetting& s) { s.at(C("K1"), 3) = cc(9, 6); }, "3 K1 data-entry\n"},
        {"increment and decrement", [](DeviceSetting& s) {
             // CC 96 and 97 are the data increment and decrement controllers, and each button gets
             // a finding of its own.
             s.at(C("F1"), 2) = cc(1, 96);
             s.at(C("F2"), 2) = cc(1, 97);
         },
         "2 F1 data-entry\n2 F2 data-entry\n"},
        {"parameter numbers", [](DeviceSetting& s) {
             // CC 98 is part of an NRPN number and CC 101 of an RPN number, and one rule covers
             // both.
             s.at(C("K1"), 2) = cc(1, 98);
             s.at(C("K2"), 2) = cc(1, 101);
         },
         "2 K1 parameter-number\n2 K2 parameter-number\n"},
        {"a sustain on a knob; on a button or a pedal it is right",
         [](DeviceSetting& s) {
             // K5 now sends the same CC 64 on channel 1 as Pedal A does by default, yet no
             // duplicate is expected, because a pedal may double a control that has layers.
             s.at(C("K5"), 1) = cc(1, 64);
             s.at(C("F1"), 3) = cc(2, 66);
             s.at(C("Modulation"), 1) = cc(1, 69);
         },
         "1 K5 pedal-switch\n- Modulation pedal-switch\n"},
        {"channel-mode messages", [](DeviceSetting& s) {
             s.at(C("F4"), 2) = cc(1, 123);
             s.at(C("PLAY"), 1) = cc(1, 120);
         },
         "2 F4 channel-mode\n- PLAY channel-mode\n"},
        {"a reset on a button", [](DeviceSetting& s) { s.at(C("F6"), 3) = cc(CHANNEL_NONE, 150); },
         "3 F6 reset\n"},
        {"a button function on a slider (from a file)",
         [](DeviceSetting& s) { s.at(C("S3"), 1) = cc(CHANNEL_NONE, 157); }, "1 S3 switch-only\n"},
        {"a reset on a knob is both", [](DeviceSetting& s) { s.at(C("K8"), 2) = cc(CHANNEL_NONE, 158); },
         "2 K8 reset\n2 K8 switch-only\n"},
        {"a slider function on a pedal (from a file)",
         [](DeviceSetting& s) { s.at(C("Pedal B"), 1) = cc(1, 172); }, "- Pedal B continuous-only\n"},
        {"a channel byte that is no channel", [](DeviceSetting& s) { s.at(C("S4"), 3) = cc(42, 80); },
         "3 S4 channel-range\n"},
        {"nothing to send", [](DeviceSetting& s) {
             // Three ways to send nothing: a controller number past the known functions, a program
             // below the first one, which is 1, and a note above 127.
             s.at(C("K6"), 1) = cc(1, 200);
             s.at(C("F1"), 3) = program(1, 0);
             s.at(C("F2"), 3) = note(1, 130);
         },
         "1 K6 sends-nothing\n3 F1 sends-nothing\n3 F2 sends-nothing\n"},
        {"a note held by a knob", [](DeviceSetting& s) { s.at(C("K7"), 2) = note(3, 60); }, "2 K7 hidden-kind\n"},
        {"a data type nobody knows", [](DeviceSetting& s) { s.at(C("S1"), 2).kind = 9; }, "2 S1 sends-nothing\n"},
    };
    std::set<std::string> rulesSeen;
    for (const Case& k : cases) {
        // A new copy for each case keeps the changes from adding up.
        DeviceSetting s = startupDefaultSetting();
        k.change(s);
        const auto findings = checkSetting(s);
        EXPECT_EQ(summary(findings), k.expected) << k.what;
        for (const CheckFinding& f : findings) {
            rulesSeen.insert(f.rule);
            // The sentence names every control it is about and says why it matters.
            for (int c : f.controls) EXPECT_NE(f.text.find(controlInfo(c).label), std::string::npos) << f.text;
            EXPECT_EQ(f.text.back(), '.') << f.text;
            EXPECT_EQ(f.text.find('\n'), std::string::npos) << f.text;
        }
    }
    // Whoever adds a rule to checkRules must add a case above that triggers it, or this line fails
    // with the id of the rule.
    for (const CheckRule& rule : checkRules()) EXPECT_TRUE(rulesSeen.count(rule.id)) << rule.id << " is never found";
}

TEST(SettingCheck, SentencesSayWhatIsSentAndWhy) {
    DeviceSetting s = startupDefaultSetting();
    s.at(C("K4"), 1) = cc(1, 74);
    s.at(C("K1"), 3) = cc(9, 6);
    // S6 must raise no finding of its own, so three changes give two findings. It is there for the
    // sentence about K1, whose data entry acts on channel 9, the channel of this parameter.
    s.at(C("S6"), 3) = cc(9, 139);  // EQ Low Frequency, an NRPN of channel 9
    const auto findings = checkSetting(s);
    // An assertion that stops the test, because the lines below index into the findings.
    ASSERT_EQ(findings.size(), 2u);
    // A lint line has four columns split by tabs: layer, controls, rule and sentence.
    EXPECT_EQ(lintLine(findings[0]),
              "1\tK1,K4\tduplicate\tK1 and K4 both send CC 74 (Brightness) on ch 1: one of them does nothing "
              "new, and the value jumps when you go from one to the other.");
    EXPECT_EQ(findings[1].text,
              "K1 sends CC 6 (Data Entry) on ch 9: it changes whatever RPN or NRPN parameter was addressed last "
              "on that channel, here the parameter of S6.");
}

TEST(SettingCheck, AFindingOfAControlWithoutLayersHoldsInEveryLayer) {
    DeviceSetting s = startupDefaultSetting();
    s.at(C("PLAY"), 1) = cc(1, 121);
    s.at(C("K2"), 2) = cc(1, 122);
    const auto findings = checkSetting(s);
    // PLAY was changed first but comes second: here the finding that belongs to a layer precedes
    // the one that holds in all of them.
    ASSERT_EQ(findings.size(), 2u);
    for (int layer = 1; layer <= 3; ++layer) EXPECT_TRUE(findingConcerns(findings[1], C("PLAY"), layer));
    EXPECT_TRUE(findingConcerns(findings[0], C("K2"), 2));
    EXPECT_FALSE(findingConcerns(findings[0], C("K2"), 1));
    EXPECT_FALSE(findingConcerns(findings[0], C("K3"), 2));
}

TEST(SettingCheck, AnyImageTheEditorTakesIsCheckedWithoutFault) {
    // Every byte pattern of the assignments the editor may hold: no crash, no empty sentence.
    SettingImage image{};
    for (int round = 0; round < 64; ++round) {
        // Successive bytes step by 37, which shares no factor with 256, so the values do not
        // repeat within 256 bytes, and the round shifts them by 11. Round 0 starts with 0, 37, 74,
        // 111: kind 0, channel byte 37, number 74, reserved 111.
        for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>((i * 37 + round * 11) & 0xFF);
        for (std::size_t a = 0; a < image.size(); a += 4) {
            // An assignment takes four bytes: kind, channel, number, reserved. Button kinds are
            // brought into 0 to 2 and channel bytes below 99, so that settingImageProblem accepts
            // the image. Channel bytes beyond the sixteen MIDI channels still get through to the
            // checker.
            if (a < IMAGE_KNOBS) image[a] %= 3;
            image[a + 1] %= 99;
        }
        ASSERT_EQ(settingImageProblem(image), "");
        DeviceSetting s;
        applySettingImage(s, image);
        for (const CheckFinding& f : checkSetting(s)) {
            EXPECT_FALSE(f.text.empty());
            EXPECT_FALSE(f.controls.empty());
        }
    }
}

TEST(SettingCheck, TheGuideListsEveryRule) {
    // The page is read from the source tree, so the test needs that folder at run time. A file
    // that cannot be opened leaves the string empty, and the assertion below stops the test there.
    std::ifstream in(std::string(TONARIX_SOURCE_DIR) + "/docs/help/check.htm");
    const std::string guide((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(guide.empty());
    // The search is for the exact markup of a table row, so a change to the page's row layout
    // breaks this test even if the rules are still described.
    for (const CheckRule& rule : checkRules())
        EXPECT_NE(guide.find(std::string("<tr><td><code>") + rule.id + "</code></td>"), std::string::npos) << rule.id;
}

TEST(SettingCheck, ThingsToCheck) {
    EXPECT_EQ(thingsToCheck(1), "1 thing to check");
    EXPECT_EQ(thingsToCheck(3), "3 things to check");
}
