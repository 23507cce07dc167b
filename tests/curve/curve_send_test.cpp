#include "curve/curve_send.h"

#include <gtest/gtest.h>

#include <functional>

#include "curve/curve_message.h"
#include "support/simulated_instrument.h"

using namespace tonarix;

namespace {

struct RecordingProgress : CurveSendProgress {
    void sendProgress(int percent) override { steps.push_back(percent); }
    std::vector<int> steps;
};

ResponseTable tableOf(CurveKeyPoints p) {
    ResponseTable t{};
    computeResponseTable(p, t);
    return t;
}

class CurveSend : public ::testing::Test {
protected:
    SimulatedInstrument sim;
    RecordingNotifier notifier;
    MidiPorts ports{sim, notifier};
    RecordingProgress progress;
};

}  // namespace

TEST_F(CurveSend, InstrumentReceivesTheCurveMessage) {
    chooseDevices(ports);
    const ResponseTable table = tableOf(findBuiltinCurve("Hard2.crv")->points);
    const CurveSendResult r = sendCurve(ports, table, &progress);
    EXPECT_TRUE(r.sent());
    EXPECT_FALSE(r.refused);
    EXPECT_EQ(r.outcome, SendOutcome::Sent);
    EXPECT_EQ(progress.steps, (std::vector<int>{0, 100}));

    const auto got = sim.received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].deviceId, SimulatedInstrument::INSTRUMENT_OUT);
    EXPECT_EQ(got[0].bytes, buildCurveMessage(table).bytes);
    EXPECT_EQ(got[0].bytes.size(), CURVE_MESSAGE_LENGTH);
    EXPECT_EQ(got[0].bufferSize, 0);
    EXPECT_EQ(got[0].latency, 1);
    EXPECT_EQ(got[0].when, 0);
    ASSERT_FALSE(sim.pauses().empty());
    EXPECT_GE(sim.pauses().back(), PAUSE_LONG);
    EXPECT_EQ(sim.openStreamCount(), 0) << "the output is closed after the send";
    EXPECT_TRUE(notifier.messages.empty());
}

TEST_F(CurveSend, ThroughTheProgramsPortsEverySendOpensAndClosesAgain) {
    chooseDevices(ports);
    ScopedMidiPorts use(ports);
    const ResponseTable fixup2 = tableOf(findBuiltinCurve("Fixup2.crv")->points);
    ASSERT_TRUE(sendCurve(fixup2).sent());
    ASSERT_TRUE(sendCurve(tableOf(StartCurve), &progress).sent());

    const auto got = sim.received();
    ASSERT_EQ(got.size(), 2u);
    std::vector<std::uint8_t> expected(CURVE_MESSAGE_HEADER.begin(), CURVE_MESSAGE_HEADER.end());
    expected.insert(expected.end(), 128, 0x64);
    expected.push_back(0xF7);
    EXPECT_EQ(got[0].bytes, expected);
    EXPECT_EQ(got[1].bytes[13 + 127], 0x7F);
    int outputOpens = 0;
    for (const auto& o : sim.opens()) outputOpens += !o.input;
    EXPECT_EQ(outputOpens, 2);
    EXPECT_EQ(sim.openStreamCount(), 0);
}

// Before the device dialog has been used the "not opened" message appears once and
// nothing is opened; the gauge stays at 0.
TEST_F(CurveSend, NoDeviceChosen) {
    const CurveSendResult r = sendCurve(ports, tableOf(StartCurve), &progress);
    EXPECT_FALSE(r.sent());
    EXPECT_FALSE(r.refused);
    EXPECT_EQ(r.outcome, SendOutcome::NoDevice);
    EXPECT_EQ(notifier.messages, (std::vector<std::string>{"The Midi Output device is not opened!"}));
    EXPECT_TRUE(sim.opens().empty());
    EXPECT_TRUE(sim.received().empty());
    EXPECT_EQ(progress.steps, (std::vector<int>{0}));
}

// A list position no device fills, or an instrument unplugged after it was chosen:
// nothing is sent, nothing is shown, the gauge stays at 0.
TEST_F(CurveSend, OutputThatCannotBeOpened) {
    chooseDevices(ports, 0, 7);  // position 7 holds no device
    CurveSendResult r = sendCurve(ports, tableOf(StartCurve), &progress);
    EXPECT_EQ(r.outcome, SendOutcome::OpenFailed);
    EXPECT_FALSE(r.sent());

    chooseDevices(ports);
    sim.vanish();
    r = sendCurve(ports, tableOf(StartCurve), &progress);
    EXPECT_EQ(r.outcome, SendOutcome::OpenFailed);

    EXPECT_TRUE(sim.received().empty());
    EXPECT_TRUE(notifier.messages.empty());
    EXPECT_EQ(progress.steps, (std::vector<int>{0, 0}));
    EXPECT_EQ(sim.openStreamCount(), 0);
}

// A table from a foreign file with an entry of 0x80 or above is not sent at all:
// nothing is opened, and the reason is there for the editor to show.
TEST_F(CurveSend, TableOutsideTheDataRangeIsRefused) {
    chooseDevices(ports);
    ResponseTable t = tableOf(StartCurve);
    t[70] = 0xF7;
    const CurveSendResult r = sendCurve(ports, t, &progress);
    EXPECT_TRUE(r.refused);
    EXPECT_FALSE(r.sent());
    EXPECT_EQ(r.error, "The curve cannot be sent: table entry 70 is 247, outside 0-127.");
    EXPECT_TRUE(sim.opens().empty());
    EXPECT_TRUE(sim.received().empty());
    EXPECT_TRUE(notifier.messages.empty());
    EXPECT_EQ(progress.steps, (std::vector<int>{0}));
}

// The editor's sends tell their outcome in its status line: no box, whichever way the
// output is missing, and the line names the way out. The ports' own notifier is back
// afterwards.
TEST_F(CurveSend, QuietSendsLeaveTheTellingToTheStatusLine) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        SendOutcome outcome;
        const char* says;
    } cases[] = {
        {"never chosen", [] {}, SendOutcome::NoDevice, "no MIDI output is open"},
        {"nothing at the position", [&] { chooseDevices(ports, 0, 7); }, SendOutcome::OpenFailed,
         "the MIDI output could not be opened"},
        {"chosen", [&] { chooseDevices(ports); }, SendOutcome::Sent, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const CurveSendResult r = sendCurveQuietly(ports, tableOf(StartCurve), &progress);
        EXPECT_EQ(r.outcome, c.outcome);
        const std::string status = curveSendStatusText(r);
        if (c.outcome == SendOutcome::Sent) {
            EXPECT_EQ(status, "");
            continue;
        }
        EXPECT_EQ(status.rfind(std::string("The curve was not sent: ") + c.says + ".\n", 0), 0u) << status;
        EXPECT_NE(status.find("\"Device\" in the main window"), std::string::npos) << status;
        EXPECT_NE(status.find("\"Exit\""), std::string::npos) << status;
    }
    EXPECT_TRUE(notifier.messages.empty());
    EXPECT_EQ(&ports.notifier(), &notifier);
    EXPECT_EQ(sim.received().size(), 1u);

    ResponseTable wild = tableOf(StartCurve);
    wild[3] = 200;
    EXPECT_EQ(curveSendStatusText(sendCurveQuietly(ports, wild)), "") << "a refusal is told on its own";
}
