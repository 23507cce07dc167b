/*
 * Checks which MIDI message a stored assignment sends, and the search that finds the controls
 * sending a given message. Assignments first become MessageKey values through sentBy, then
 * sendsHeard compares a sent key with a heard one, and the last tests run the search over the
 * start-up defaults. Search results are flattened to one string by labels, so a wrong control, a
 * wrong layer and a wrong order all fail the same comparison.
 */
#include "model/sent_message.h"

#include <gtest/gtest.h>

#include <string>

using namespace tonarix;

namespace {

MessageKey cc(int channel, int number) { return {MessageKind::ControlChange, channel, number}; }

// Keeps the order of the result and writes each entry as label/layer, so control K4 on layer 2
// reads "K4/2". Layer 0 marks a control without layers and prints as "-".
std::string labels(const std::vector<ControlLayer>& found) {
    std::string out;
    for (const ControlLayer& f : found) {
        if (!out.empty()) out += ",";
        out += controlInfo(f.control).label;
        out += "/" + (f.layer ? std::to_string(f.layer) : std::string("-"));
    }
    return out;
}

}  // namespace

TEST(SentMessage, WhatEachKindOfAssignmentSends) {
    struct Case {
        Assignment assignment;
        MessageKey expected;
    };
    // The rows sit at the edges where the kind of message changes: 123 is still a controller,
    // while 128 and 145 are parameters. A number of -1 stands in keys whose message carries none,
    // such as pitch bend, and an empty key means that nothing is sent. CHANNEL_NONE turns into
    // ANY_CHANNEL, but 146 on channel 4 keeps its channel.
    const Case cases[] = {
        {{KIND_CONTROLLER, 3, 7, 0}, cc(3, 7)},
        {{KIND_CONTROLLER, 1, 123, 0}, cc(1, 123)},  // a channel-mode message is a controller
        {{KIND_CONTROLLER, 16, 128, 0}, {MessageKind::Parameter, 16, 128}},
        {{KIND_CONTROLLER, 2, 145, 0}, {MessageKind::Parameter, 2, 145}},
        {{KIND_CONTROLLER, 4, 146, 0}, {MessageKind::ChannelPressure, 4, -1}},
        {{KIND_CONTROLLER, CHANNEL_NONE, 147, 0}, {MessageKind::SystemExclusive, ANY_CHANNEL, 147}},
        {{KIND_CONTROLLER, CHANNEL_NONE, 155, 0}, {MessageKind::RealTime, ANY_CHANNEL, 0xFA}},
        {{KIND_CONTROLLER, CHANNEL_NONE, 158, 0}, {MessageKind::RealTime, ANY_CHANNEL, 0xFF}},
        {{KIND_CONTROLLER, 1, 172, 0}, {MessageKind::PitchBend, 1, -1}},
        {{KIND_CONTROLLER, CHANNEL_NONE, 173, 0}, {MessageKind::ChannelPressure, ANY_CHANNEL, -1}},
        {{KIND_CONTROLLER, 1, 200, 0}, {}},
        {{KIND_NOTE, 10, 60, 0}, {MessageKind::Note, 10, 60}},
        {{KIND_NOTE, 10, 128, 0}, {}},
        {{KIND_PROGRAM, 1, 1, 0}, {MessageKind::Program, 1, 0}},  // the list's 001 is program 0
        {{KIND_PROGRAM, 1, 128, 0}, {MessageKind::Program, 1, 127}},
        {{KIND_PROGRAM, 1, 0, 0}, {}},
        {{7, 1, 1, 0}, {}},  // a kind byte the instrument does not know
        {{KIND_CONTROLLER, 0, 7, 0}, cc(ANY_CHANNEL, 7)},  // channel byte 0 from a damaged file
    };
    for (const Case& k : cases) {
        const MessageKey got = sentBy(k.assignment);
        EXPECT_EQ(got, k.expected) << "kind " << int(k.assignment.kind) << " channel "
                                   << int(k.assignment.channel) << " number " << int(k.assignment.number);
    }
}

TEST(SentMessage, HeardMessagesMatchTheirSenders) {
    struct Case {
        MessageKey sent, heard;
        bool matches;
    };
    // A parameter goes out as a series of controllers, so Parameter 128 on channel 2 is recognised
    // by CC 101 or CC 6 on that channel, but not by CC 7 or on channel 3. A heard system exclusive
    // has no number to compare and matches 147. Two empty keys must not match, or assignments that
    // send nothing would be found.
    const Case cases[] = {
        {cc(3, 7), cc(3, 7), true},
        {cc(3, 7), cc(4, 7), false},
        {cc(3, 7), cc(3, 8), false},
        {cc(ANY_CHANNEL, 7), cc(12, 7), true},
        {{MessageKind::Note, 1, 60}, {MessageKind::Note, 1, 60}, true},
        {{MessageKind::Note, 1, 60}, cc(1, 60), false},
        {{MessageKind::Parameter, 2, 128}, cc(2, 101), true},
        {{MessageKind::Parameter, 2, 128}, cc(2, 6), true},
        {{MessageKind::Parameter, 2, 128}, cc(2, 7), false},
        {{MessageKind::Parameter, 2, 128}, cc(3, 6), false},
        {{MessageKind::PitchBend, 1, -1}, {MessageKind::PitchBend, 1, -1}, true},
        {{MessageKind::RealTime, ANY_CHANNEL, 0xFA}, {MessageKind::RealTime, ANY_CHANNEL, 0xFA}, true},
        {{MessageKind::RealTime, ANY_CHANNEL, 0xFA}, {MessageKind::RealTime, ANY_CHANNEL, 0xFC}, false},
        {{MessageKind::SystemExclusive, ANY_CHANNEL, 147}, {MessageKind::SystemExclusive, ANY_CHANNEL, -1}, true},
        {{}, {}, false},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(sendsHeard(k.sent, k.heard), k.matches)
            << "sent kind " << int(k.sent.kind) << "/" << k.sent.channel << "/" << k.sent.number
            << " heard " << int(k.heard.kind) << "/" << k.heard.channel << "/" << k.heard.number;
    }
}

TEST(SentMessage, ControlsSendingTheDefaults) {
    const DeviceSetting defaults = startupDefaultSetting();
    // Layer 1: K1 sends 74 on channel 1; on layers 2 and 3 the knobs sweep the channels on 10.
    EXPECT_EQ(labels(controlsSending(defaults, cc(1, 74))), "K1/1");
    // The knob's channel tells the layer: on layer 2 they start at channel 1, which puts K4 on 4,
    // and on layer 3 at channel 9, which puts it on 12.
    EXPECT_EQ(labels(controlsSending(defaults, cc(4, 10))), "K4/2");
    EXPECT_EQ(labels(controlsSending(defaults, cc(12, 10))), "K4/3");
    // Volume on channel 1: S1 layer 1 and S2 layer 2 (the sliders sweep from S2 = 1).
    EXPECT_EQ(labels(controlsSending(defaults, cc(1, 7))), "S1/1,S2/2");
    // The transport sends 115-119 and 114; pedal A is the sustain pedal.
    EXPECT_EQ(labels(controlsSending(defaults, cc(1, 115))), "RTZ/-");
    EXPECT_EQ(labels(controlsSending(defaults, cc(1, 64))), "Pedal A/-");
    EXPECT_EQ(labels(controlsSending(defaults, {MessageKind::PitchBend, 1, -1})), "Pitch Bend/-");
    // After touch has no channel of its own: it is heard on whatever channel it comes.
    EXPECT_EQ(labels(controlsSending(defaults, {MessageKind::ChannelPressure, 9, -1})), "Touch/-");
    // F1 layer 1 is program 1 (the list's "001"), which the wire carries as 0.
    EXPECT_EQ(labels(controlsSending(defaults, {MessageKind::Program, 1, 0})), "F1/1");
    // No control sends CC 33 in the defaults, and an empty result gives an empty string.
    EXPECT_EQ(labels(controlsSending(defaults, cc(1, 33))), "");
}

TEST(SentMessage, AllControlLayersNamesEveryAssignmentOnce) {
    const std::vector<ControlLayer> all = allControlLayers();
    // Controls numbered below FIRST_TRANSPORT count once per layer, the rest once with layer 0.
    // The list therefore begins with control 0 on layer 1 and ends with the last control on layer
    // 0.
    EXPECT_EQ(all.size(), std::size_t(FIRST_TRANSPORT * LAYER_COUNT + CONTROL_COUNT - FIRST_TRANSPORT));
    EXPECT_EQ(all.front(), (ControlLayer{0, 1}));
    EXPECT_EQ(all.back(), (ControlLayer{CONTROL_COUNT - 1, 0}));
    DeviceSetting s{};
    s.at(FIRST_SLIDER, 2).number = 99;
    // Writing through at and reading through assignmentAt must reach the same cell, or the search
    // would name the wrong layer.
    EXPECT_EQ(assignmentAt(s, {FIRST_SLIDER, 2}).number, 99);
}
