/*
 * Turns one DeviceSetting into a sorted list of warnings about assignments that are likely to
 * surprise a player. A Checker lives for a single call: it first compares the controls of a layer
 * with each other, then judges each control and layer by itself, and sorts what it gathered at the
 * end. The rules go mostly by the message sentBy() reports and turn to the raw kind, number and
 * channel bytes where the stored data itself is the subject. The setting is only read. The
 * functions after the class format finished findings for lint and for the editor's marks.
 */
#include "model/setting_check.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "model/controls.h"
#include "model/message_text.h"
#include "model/name_tables.h"
#include "model/sent_message.h"
#include "model/translatable.h"

namespace tonarix {

namespace {

// No check looks a rule up here: each one passes its id to add() as a literal of its own. A rule
// that is added or renamed must therefore be changed both in this table and where it is reported.
// The summaries are only marked for translation, so a caller that shows them still has to
// translate them.
const std::vector<CheckRule> kRules = {
    {"duplicate", N_("two or more controls of one layer send the same message on the same channel")},
    {"bank-select", N_("bank select (CC 0, CC 32) in a layer where no control sends a program change on its channel")},
    {"data-entry", N_("data entry or increment/decrement (CC 6, 38, 96, 97): changes whatever (N)RPN was addressed last")},
    {"parameter-number", N_("an (N)RPN number (CC 98-101) on a control: a move addresses one parameter after another")},
    {"pedal-switch", N_("an on/off pedal controller (CC 64-69) on a knob, slider, wheel, B.C or Touch")},
    {"channel-mode", N_("a channel-mode message (CC 120-127): sound off, controllers reset, local control, notes off, modes")},
    {"reset", N_("GM, XG, GS, GM2 on or System Reset: resets the synthesizer at a touch")},
    {"switch-only", N_("a function for buttons (start, stop, the machine commands, the resets) on a continuous control")},
    {"continuous-only", N_("a function for knobs and sliders (pitch bend, (N)RPN, master volume) on a button or pedal")},
    {"channel-range", N_("a channel byte that is no MIDI channel (from a damaged or foreign file)")},
    {"sends-nothing", N_("a function, note, program or data type the instrument does not have: the control is silent")},
    {"hidden-kind", N_("a knob, slider or other control holding a note or program, which the editor does not show")},
};

// The pedals and the breath controller are played by the foot and the mouth: doubling a
// control of the hands is what they are for (an expression pedal beside the expression
// slider), so they are compared only with each other.
bool playedWithoutHands(int control) {
    const ControlInfo& info = controlInfo(control);
    // The index counts within a group, so the group must be tested first: a knob can have the same
    // index as a pedal.
    return info.group == ControlGroup::Other &&
           (info.index == OTHER_PEDAL_A || info.index == OTHER_PEDAL_B || info.index == OTHER_BREATH);
}

std::string label(int control) { return controlInfo(control).label; }

// "K1", "K1 and K4", "K1, K2 and K4".
std::string controlList(const std::vector<int>& controls) {
    // The data-entry rule passes an empty list when no control addresses a parameter, and front()
    // on an empty vector is undefined.
    if (controls.empty()) return {};
    std::string out = label(controls.front());
    // Adds the middle controls only. For K1, K2 and K4 the text starts as "K1", becomes "K1, K2"
    // here, and gets its " and K4" below. With two controls the loop does not run at all.
    for (std::size_t i = 1; i + 1 < controls.size(); ++i)
        // TRANSLATORS: joins the controls of a list before its last one ("K1, K2 and K4").
        out = fill(tx("{list}, {next}"), {{"list", out}, {"next", label(controls[i])}});
    if (controls.size() > 1)
        // TRANSLATORS: the last control of a list ("K1, K2 and K4", "K1 and K4").
        out = fill(tx("{list} and {last}"), {{"list", out}, {"last", label(controls.back())}});
    return out;
}

// Asks for the message and not for the kind byte, because the Controller kind also holds
// functions, such as the resets, that are no control change. Only real CC numbers may reach the
// number ranges in single().
bool isController(const Assignment& a) { return sentBy(a).kind == MessageKind::ControlChange; }

// A message that sets a value the receiver keeps (so two senders fight over it).
bool setsAValue(MessageKind kind) {
    // Notes and program changes are left out, so controls that double one of them get the sentence
    // without the jumping value.
    return kind == MessageKind::ControlChange || kind == MessageKind::PitchBend ||
           kind == MessageKind::ChannelPressure || kind == MessageKind::Parameter;
}

// ANY_CHANNEL matches on either side, so this is no equality: 1 matches ANY_CHANNEL and
// ANY_CHANNEL matches 2, yet 1 does not match 2. It suits a search for a partner but cannot serve
// as a grouping key; duplicates() compares channels exactly.
bool sameChannel(int a, int b) { return a == ANY_CHANNEL || b == ANY_CHANNEL || a == b; }

// The layers a control's assignment is heard in: its own, or all three.
std::vector<int> layersOf(const ControlLayer& where) {
    // Layer 0 marks a control without layers. It can meet a partner in whichever layer is on, so
    // the rules that look for one search all three.
    if (where.layer != 0) return {where.layer};
    return {1, 2, 3};
}

bool layerSendsProgramOn(const DeviceSetting& s, int layer, int channel) {
    for (int c = 0; c < CONTROL_COUNT; ++c) {
        // Because sentBy() decides, a stored program the instrument does not have comes back as
        // None and does not count as the program change a bank select needs.
        const MessageKey k = sentBy(s.at(c, layer));
        if (k.kind == MessageKind::Program && sameChannel(k.channel, channel)) return true;
    }
    return false;
}

// The controls of the layer(s) that address (N)RPN parameters on the channel themselves.
std::vector<int> parameterSenders(const DeviceSetting& s, const ControlLayer& where, int channel) {
    std::vector<int> out;
    for (int layer : layersOf(where))
        for (int c = 0; c < CONTROL_COUNT; ++c) {
            const MessageKey k = sentBy(s.at(c, layer));
            // A control can address parameters in more than one layer but is listed once. The
            // caller picks its sentence by the size of this list, so a repeated control would turn
            // "the parameter of K2" into a choice between K2 and K2.
            if (k.kind == MessageKind::Parameter && sameChannel(k.channel, channel) &&
                std::find(out.begin(), out.end(), c) == out.end())
                out.push_back(c);
        }
    // The list was gathered layer by layer: K4 found in layer 1 comes before K2 found in layer 2,
    // so control order has to be restored.
    std::sort(out.begin(), out.end());
    return out;
}

// The finding of a channel-mode controller, with {control} and {message}.
const char* channelModeFinding(int cc) {
    // Expects a number from 120 up, which single() ensures; the default then stands for 124 to
    // 127. The result is an untranslated pattern, which addSentence() translates and fills.
    switch (cc) {
    case 120: return N_("{control} sends {message}, a channel-mode message: any touch cuts every sound of the channel at once.");
    case 121:
        return N_("{control} sends {message}, a channel-mode message: any touch sets every controller of the channel "
                  "back to its start.");
    case 122:
        return N_("{control} sends {message}, a channel-mode message: any touch can cut the synthesizer's own keys off "
                  "from its sound.");
    case 123: return N_("{control} sends {message}, a channel-mode message: any touch stops every note held on the channel.");
    default:
        return N_("{control} sends {message}, a channel-mode message: any touch changes how the channel takes notes "
                  "(omni, mono, poly) and stops them all.");
    }
}

// These are function numbers of the Controller kind, beyond the CC range 0-127, so the test means
// nothing for the number of a note or program. 154 to 157 lie between them and do not count.
bool isResetFunction(int n) { return (n >= 150 && n <= 153) || n == 158; }

// The finding of a data type the control's field cannot show, with {control} and {message}.
const char* hiddenKindFinding(int kind) {
    switch (kind) {
    case KIND_NOTE:
        return N_("{control} holds the data type Note, which only buttons take: the editor shows it as a controller, but "
                  "the instrument may send {message}.");
    case KIND_PROGRAM:
        return N_("{control} holds the data type Program, which only F1-F6 take: the editor shows it as a controller, "
                  "but the instrument may send {message}.");
    // Null means there is nothing to say here: an unknown kind is left to the sends-nothing rule,
    // which names the data type by its number.
    default: return nullptr;
    }
}

// The finding of a number the instrument has nothing for, with {control} and {number}.
const char* sendsNothingFinding(int kind) {
    // What {number} stands for depends on the case: the stored number for the three known kinds,
    // the kind byte itself in the default. single() has to choose the value by the same split.
    switch (kind) {
    case KIND_NOTE: return N_("{control} holds note {number}, which the instrument does not have: it sends nothing.");
    case KIND_PROGRAM: return N_("{control} holds program {number}, which the instrument does not have: it sends nothing.");
    case KIND_CONTROLLER:
        return N_("{control} holds function {number}, which the instrument does not have: it sends nothing.");
    default: return N_("{control} holds data type {number}, which the instrument does not have: it sends nothing.");
    }
}

// The kind bytes a control can show: Program, Controller and Note on F1-F6, notes also on
// the transport buttons, controllers everywhere.
bool kindShown(int control, int kind) {
    if (kind == KIND_CONTROLLER) return true;
    const ControlGroup group = controlInfo(control).group;
    if (group == ControlGroup::Button) return kind == KIND_PROGRAM || kind == KIND_NOTE;
    if (group == ControlGroup::Transport) return kind == KIND_NOTE;
    return false;
}

// Made for one run() on one setting. It keeps a reference, so the setting must outlive it, and
// run() moves the findings out, which leaves nothing for a second call to build on.
class Checker {
public:
    explicit Checker(const DeviceSetting& s) : s_(s) {}

    std::vector<CheckFinding> run() {
        // Duplicates go in first and the sort is stable, so where a duplicate and another finding
        // share their layer and first control, the duplicate is listed first.
        duplicates();
        for (const ControlLayer& where : allControlLayers()) single(where);
        std::stable_sort(out_.begin(), out_.end(), [](const CheckFinding& a, const CheckFinding& b) {
            // Layer 0 is sorted as LAYER_COUNT + 1, which puts the controls without layers after
            // layer 3; with its own value it would come before layer 1.
            const int la = a.layer == 0 ? LAYER_COUNT + 1 : a.layer;
            const int lb = b.layer == 0 ? LAYER_COUNT + 1 : b.layer;
            return std::tie(la, a.controls.front()) < std::tie(lb, b.controls.front());
        });
        // out_ is a member and not a local variable, so without std::move the return would copy
        // the whole list.
        return std::move(out_);
    }

private:
    // The list of controls must not be empty, because the sort in run() reads its first element.
    void add(const char* rule, int layer, std::vector<int> controls, std::string text) {
        out_.push_back({rule, layer, std::move(controls), std::move(text)});
    }

    // A finding of one control: the pattern (a message id) with {control} and {message}.
    void addSentence(const char* rule, const ControlLayer& where, const char* pattern, const Assignment& a) {
        add(rule, where.layer, {where.control},
            fill(tx(pattern), {{"control", label(where.control)}, {"message", sentPhrase(a)}}));
    }

    // Groups the controls of each layer by what they send and reports the groups of two or more.
    // If K1 and K4 both send CC 7 on channel 1, both land under the key (false, ControlChange, 1,
    // 7) and make one finding. The same controller on another channel has another key and is no
    // duplicate.
    void duplicates() {
        for (int layer = 1; layer <= LAYER_COUNT; ++layer) {
            // Keyed by who plays it and the message, in control order.
            std::map<std::tuple<bool, int, int, int>, std::vector<int>> groups;
            // Walking in control order keeps each group ascending, as CheckFinding promises for
            // its controls, and makes front() the control the finding is sorted by.
            for (int c = 0; c < CONTROL_COUNT; ++c) {
                const MessageKey k = sentBy(s_.at(c, layer));
                // Silent controls would otherwise gather in groups of their own and be reported as
                // sending the same message.
                if (k.kind == MessageKind::None) continue;
                groups[{playedWithoutHands(c), static_cast<int>(k.kind), k.channel, k.number}].push_back(c);
            }
            for (const auto& [key, controls] : groups) {
                if (controls.size() < 2) continue;
                const bool layered = std::any_of(controls.begin(), controls.end(), isLayered);
                // Controls without layers double each other in every layer: said once.
                if (!layered && layer != 1) continue;
                // All members of a group share its key, so the first one's assignment gives the
                // kind and the wording for the whole group.
                const Assignment& a = s_.at(controls.front(), layer);
                // A knob and a slider on one value leave it where the other one was moved.
                const bool jumps =
                    setsAValue(sentBy(a).kind) && std::any_of(controls.begin(), controls.end(), isContinuousControl);
                // "Both" and "all" are separate whole sentences, so each can be translated by
                // itself instead of being pieced together.
                const bool two = controls.size() == 2;
                const char* pattern =
                    jumps ? (two ? N_("{controls} both send {message}: one of them does nothing new, and the value "
                                      "jumps when you go from one to the other.")
                                 : N_("{controls} all send {message}: one of them does nothing new, and the value "
                                      "jumps when you go from one to the other."))
                          : (two ? N_("{controls} both send {message}: one of them does nothing new.")
                                 : N_("{controls} all send {message}: one of them does nothing new."));
                add("duplicate", layered ? layer : 0, controls,
                    fill(tx(pattern), {{"controls", controlList(controls)}, {"message", sentPhrase(a)}}));
            }
        }
    }

    // Applies the rules that need one control at a time. One assignment can give several findings,
    // since the hidden-kind, channel and function rules do not exclude each other; the controller
    // rules at the end form one else-if chain, so at most one of those is added.
    void single(const ControlLayer& where) {
        const int c = where.control;
        const Assignment& a = assignmentAt(s_, where);
        const MessageKey k = sentBy(a);
        const std::string who = label(c);
        const int layer = where.layer;

        if (!kindShown(c, a.kind)) {
            // This comes before the silence test and does not return, so a hidden note or program
            // is reported even when the instrument has nothing for its number.
            if (const char* pattern = hiddenKindFinding(a.kind)) addSentence("hidden-kind", where, pattern, a);
        }
        if (k.kind == MessageKind::None) {
            // An unknown data type is told by its own number.
            const bool known = a.kind == KIND_NOTE || a.kind == KIND_PROGRAM || a.kind == KIND_CONTROLLER;
            add("sends-nothing", layer, {c},
                fill(tx(sendsNothingFinding(a.kind)),
                     {{"control", who}, {"number", std::to_string(known ? a.number : a.kind)}}));
            // The rules below describe a message that goes out; there is none here.
            return;
        }
        // System exclusive and real-time messages carry no channel, so their channel byte does not
        // matter. CHANNEL_NONE is a valid choice the editor can assign. A byte of 0 is neither
        // 1-16 nor that choice and is reported, and the remaining rules still run.
        if (k.kind != MessageKind::SystemExclusive && k.kind != MessageKind::RealTime &&
            !(a.channel >= 1 && a.channel <= 16) && a.channel != CHANNEL_NONE)
            add("channel-range", layer, {c},
                fill(tx("{control} is set to channel {channel}, which is no MIDI channel (1-16): what it sends cannot "
                        "be told; give it a channel again."),
                     {{"control", who}, {"channel", std::to_string(a.channel)}}));

        // Has to come before the controller test, because resets and pitch bend are no control
        // changes and would leave at the return below. The kind is tested first since a note or
        // program number is not a function number.
        if (a.kind == KIND_CONTROLLER) functionClassRules(where, a);
        if (!isController(a)) return;
        const int cc = k.number;
        if (cc == 0 || cc == 32) {
            bool paired = false;
            // A control with a layer needs its program change in that same layer; for one without
            // layers, a program change in any of the three is enough.
            for (int l : layersOf(where)) paired = paired || layerSendsProgramOn(s_, l, k.channel);
            if (paired) return;
            // The sentence for one layer also fills {layer}, which addSentence() does not offer,
            // so it is built here.
            if (layer)
                add("bank-select", layer, {c},
                    fill(tx("{control} sends {message} and no control of layer {layer} sends a program change there: a "
                            "touch moves the synthesizer to another bank for the next program change, wherever it "
                            "comes from."),
                         {{"control", who}, {"message", sentPhrase(a)}, {"layer", std::to_string(layer)}}));
            else
                addSentence("bank-select", where,
                            N_("{control} sends {message} and no control of any layer sends a program change there: a "
                               "touch moves the synthesizer to another bank for the next program change, wherever it "
                               "comes from."),
                            a);
        } else if (cc == 6 || cc == 38 || cc == 96 || cc == 97) {
            // The number of senders picks the sentence: a single one is named as the source of the
            // parameter, several are named as "whichever moved last", and with none the parameter
            // may have been addressed by any device.
            const std::vector<int> senders = parameterSenders(s_, where, k.channel);
            const char* pattern =
                senders.size() == 1
                    ? N_("{control} sends {message}: it changes whatever RPN or NRPN parameter was addressed last on "
                         "that channel, here the parameter of {senders}.")
                : !senders.empty()
                    ? N_("{control} sends {message}: it changes whatever RPN or NRPN parameter was addressed last on "
                         "that channel, here the parameter of whichever of {senders} moved last.")
                    : N_("{control} sends {message}: it changes whatever RPN or NRPN parameter was addressed last on "
                         "that channel, by whatever device did it.");
            add("data-entry", layer, {c},
                fill(tx(pattern), {{"control", who}, {"message", sentPhrase(a)}, {"senders", controlList(senders)}}));
        } else if (cc >= 98 && cc <= 101) {
            addSentence("parameter-number", where,
                        N_("{control} sends {message}: a move addresses one parameter after another, and the next data "
                           "entry changes whichever it stopped at."),
                        a);
        } else if (cc >= 64 && cc <= 69 && isContinuousControl(c)) {
            addSentence("pedal-switch", where,
                        N_("{control} sends {message}, an on/off switch: the receiver turns it on at 64 and off below, "
                           "so it flips halfway through the travel."),
                        a);
        } else if (cc >= 120) {
            addSentence("channel-mode", where, channelModeFinding(cc), a);
        }
    }

    // Called only for the Controller kind, where the number is a function number. The reset test
    // stands apart from the function class, so a reset function classed as SwitchOnly gives two
    // findings on a slider: "reset" and "switch-only". The last two tests exclude each other, as a
    // function has one class.
    void functionClassRules(const ControlLayer& where, const Assignment& a) {
        const int c = where.control;
        const FunctionClass fc = functionClass(a.number);
        if (isResetFunction(a.number))
            addSentence("reset", where,
                        N_("{control} sends {message}: any touch resets the synthesizer, every part back to its first "
                           "sound and setting."),
                        a);
        if (fc == FunctionClass::SwitchOnly && isContinuousControl(c))
            addSentence("switch-only", where,
                        N_("{control} holds {message}, a function for buttons: a move sends it again at every step."), a);
        if (fc == FunctionClass::ContinuousOnly && isSwitchControl(c))
            addSentence("continuous-only", where,
                        N_("{control} holds {message}, a function for knobs and sliders: a switch sends only its two "
                           "ends, lowest and highest."),
                        a);
    }

    const DeviceSetting& s_;
    std::vector<CheckFinding> out_;
};

}  // namespace

std::vector<CheckFinding> checkSetting(const DeviceSetting& setting) { return Checker(setting).run(); }

const std::vector<CheckRule>& checkRules() { return kRules; }

// Joins with a bare comma and not through tx() as controlList() does, so the separator in lint's
// output is the same in every language.
std::string findingControls(const CheckFinding& finding) {
    std::string out;
    for (int c : finding.controls) {
        if (!out.empty()) out += ",";
        out += label(c);
    }
    return out;
}

std::string findingLayer(const CheckFinding& finding) {
    return finding.layer == 0 ? std::string("-") : std::to_string(finding.layer);
}

// Layer, labels and rule id come first and the sentence last, for example 2, K4,K5, duplicate,
// then the text. The rule id is never translated, while the sentence was translated when the
// finding was made.
std::string lintLine(const CheckFinding& finding) {
    return findingLayer(finding) + '\t' + findingControls(finding) + '\t' + finding.rule + '\t' + finding.text;
}

// A control without layers can take part in a finding of layer 2, say with a knob; it is then
// concerned only while layer 2 is the one asked about.
bool findingConcerns(const CheckFinding& finding, int control, int layer) {
    if (finding.layer != 0 && finding.layer != layer) return false;
    return std::find(finding.controls.begin(), finding.controls.end(), control) != finding.controls.end();
}

std::string thingsToCheck(std::size_t count) {
    // The count is used twice: txn() picks the singular or plural form by it, and fill() puts it
    // into the text.
    return fill(txn("{count} thing to check", "{count} things to check", count), {{"count", std::to_string(count)}});
}

}  // namespace tonarix
