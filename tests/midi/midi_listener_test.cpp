// Listening against the simulated instrument: the input is never shared with a transfer
// (it is closed while a dump is received and opened again after), and what cannot be
// opened is said once, naming the port.
#include <gtest/gtest.h>
#include <poll.h>

#include "midi/midi_listener.h"
#include "midi/midi_loop.h"
#include "support/simulated_instrument.h"

namespace tonarix {
namespace {

// Both vectors start empty on each call, so the returned size counts this poll's messages alone.
// The notices are replaced, not appended: a test that gathers them over several polls has to copy
// them out after each one.
std::vector<HeardMessage> pollOnce(MidiListener& l, std::vector<std::string>* notices = nullptr) {
    std::vector<HeardMessage> out;
    std::vector<std::string> n;
    l.poll(out, n);
    if (notices) *notices = n;
    return out;
}

// Member order matters: the ports are built on the simulator and the notifier, the listener on the
// ports. Destruction runs backwards, so the listener goes while everything it was given still
// exists.
class Listener : public ::testing::Test {
protected:
    SimulatedInstrument sim;
    RecordingNotifier notifier;
    MidiPorts ports{sim, notifier};
    MidiListener listener{ports};
};

TEST_F(Listener, IsPausedWhileATransferHoldsTheInputAndResumesAfter) {
    chooseDevices(ports);
    std::string why;
    ASSERT_TRUE(listener.start(why)) << why;
    EXPECT_EQ(sim.openStreamCount(), 1);
    sim.sendShortMessage(0xB0, 7, 1);
    EXPECT_EQ(pollOnce(listener).size(), 1u);
    {
        // A Receive opens the input: the listener's stream is closed first.
        MidiInput dump = ports.openDumpInput(*ports.resolveInputDevice());
        ASSERT_TRUE(dump.isOpen());
        // Still one stream, though a second input was opened: the listener's was closed to make
        // room. Sharing would give 2.
        EXPECT_EQ(sim.openStreamCount(), 1) << "never shared";
        EXPECT_EQ(listener.state(), MidiListener::State::Yielded);
        sim.sendShortMessage(0xB0, 7, 2);
        EXPECT_TRUE(pollOnce(listener).empty()) << "the transfer's message is the transfer's";
    }
    // One poll is allowed for coming back. It must not bring the message with value 2, which was
    // sent while the dump held the input and which nobody read.
    EXPECT_TRUE(pollOnce(listener).empty());
    EXPECT_EQ(listener.state(), MidiListener::State::Listening) << "open again once the transfer's input closed";
    sim.sendShortMessage(0xB0, 7, 3);
    const std::vector<HeardMessage> after = pollOnce(listener);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].value, 3);
    listener.stop();
    EXPECT_EQ(sim.openStreamCount(), 0);
    EXPECT_TRUE(notifier.messages.empty()) << "no box from listening";
}

TEST_F(Listener, SaysWhyWhenThereIsNothingToListenTo) {
    std::string why;
    EXPECT_FALSE(listener.start(why)) << "no input chosen in this run";
    // The reason is built from the same text the ports would show, yet the notifier stays empty: a
    // failed start hands its reason back through the string and leaves the telling to the caller.
    EXPECT_EQ(why, listenCannotOpenText("", MIDI_INPUT_NOT_OPENED_TEXT));
    EXPECT_FALSE(listener.on());
    EXPECT_TRUE(notifier.messages.empty()) << "said once, by the caller, not by a box of the ports";

    // Now the tables hold an id, so start gets past the choice and fails at the opening, which is
    // why the text can name the port.
    chooseDevices(ports);
    sim.vanish();
    EXPECT_FALSE(listener.start(why));
    EXPECT_NE(why.find("\"Korvo USB MIDI\" cannot be opened for listening"), std::string::npos) << why;
}

TEST_F(Listener, APortThatGoesAwayIsSaidOnceAndListenedToWhenItReturns) {
    chooseDevices(ports);
    std::string why;
    ASSERT_TRUE(listener.start(why)) << why;
    sim.vanish();
    std::vector<std::string> notices, all;
    // 50 polls with 10 ms between them cover half a second. Comparing the whole list with one
    // entry catches a notice repeated on a later poll.
    for (int i = 0; i < 50; ++i) {
        pollOnce(listener, &notices);
        all.insert(all.end(), notices.begin(), notices.end());
        sim.sleep(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(all, std::vector<std::string>{listenWentAwayText("Korvo USB MIDI")});
    EXPECT_EQ(listener.state(), MidiListener::State::Gone);
    // The test does not restart the library itself; whatever it takes to see the returned port is
    // the listener's work.
    sim.setDevices(SimulatedInstrument::defaultDevices());
    all.clear();
    // At most 150 rounds of 10 ms, so a listener that never comes back fails the check below
    // instead of hanging the run.
    for (int i = 0; i < 150 && listener.state() != MidiListener::State::Listening; ++i) {
        pollOnce(listener, &notices);
        all.insert(all.end(), notices.begin(), notices.end());
        sim.sleep(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(all, std::vector<std::string>{listenBackText("Korvo USB MIDI")});
    sim.sendShortMessage(0xB0, 1, 2);
    EXPECT_EQ(pollOnce(listener).size(), 1u);
}

}  // namespace
}  // namespace tonarix

namespace tonarix {
namespace {

// A timeout of 0 makes poll ask without blocking. Its result is 0 when nothing is ready and -1 on
// an error, and revents is checked because a hang-up or error also counts as ready.
bool readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

TEST_F(Listener, TheArrivalDescriptorWakesOnAMessageAfterAQuietSpellAndGoesWithTheInput) {
    chooseDevices(ports);
    std::vector<int> closing;
    // The number is recorded while the descriptor is still open, so an owner can take it out of
    // its wait before the system may give the same number to something else.
    listener.whenDescriptorCloses([&](int fd) {
        closing.push_back(fd);
        EXPECT_EQ(sim.arrivalDescriptorsOpen(), 1) << "told before it closes";
    });
    std::string why;
    ASSERT_TRUE(listener.start(why)) << why;
    const int fd = listener.arrivalDescriptor();
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(readable(fd)) << "quiet";
    for (int quiet = 0; quiet < 3; ++quiet) EXPECT_TRUE(pollOnce(listener).empty());
    sim.sendShortMessage(0xB0, 7, 1);
    ASSERT_TRUE(readable(fd)) << "woken by the message after a quiet spell";
    // Clearing comes before reading. In the other order, a message arriving between the two would
    // have its wake-up wiped while it still lay unread.
    listener.clearArrival();
    EXPECT_FALSE(readable(fd));
    ASSERT_EQ(pollOnce(listener).size(), 1u) << "the message is still there after the clear";

    // A transfer takes the input: the descriptor goes first, and there is none while it is lent.
    {
        MidiInput dump = ports.openDumpInput(*ports.resolveInputDevice());
        ASSERT_TRUE(dump.isOpen());
        EXPECT_EQ(closing, std::vector<int>{fd});
        EXPECT_EQ(listener.arrivalDescriptor(), -1);
        EXPECT_EQ(sim.arrivalDescriptorsOpen(), 0) << "a transfer's input asks for none";
    }
    EXPECT_TRUE(pollOnce(listener).empty());
    // The system may hand out the old number again, so the test asks for a valid descriptor and
    // not for a different one.
    ASSERT_GE(listener.arrivalDescriptor(), 0) << "a new one with the reopened input";
    listener.pause();
    // The closings add up one by one: the transfer was the first, this pause the second, and the
    // stop below the third.
    EXPECT_EQ(closing.size(), 2u);
    EXPECT_EQ(listener.arrivalDescriptor(), -1);
    ASSERT_TRUE(listener.resume(why)) << why;
    ASSERT_GE(listener.arrivalDescriptor(), 0);
    listener.stop();
    EXPECT_EQ(closing.size(), 3u);
    EXPECT_EQ(sim.arrivalDescriptorsOpen(), 0) << "no descriptor outlives its stream";
}

TEST_F(Listener, APortThatGoesAwayWakesTheDescriptorSoThatListeningNotices) {
    chooseDevices(ports);
    std::string why;
    ASSERT_TRUE(listener.start(why)) << why;
    const int fd = listener.arrivalDescriptor();
    ASSERT_GE(fd, 0);
    sim.unplug();
    EXPECT_TRUE(readable(fd));
    std::vector<std::string> notices;
    // A single poll after the wake-up has to notice the loss, since an owner waiting on the
    // descriptor gets no further wake-up from a closed one.
    pollOnce(listener, &notices);
    EXPECT_EQ(notices, std::vector<std::string>{listenWentAwayText("Korvo USB MIDI")});
    EXPECT_EQ(listener.arrivalDescriptor(), -1) << "gone with the input: looked for again on ticks";
    EXPECT_EQ(sim.arrivalDescriptorsOpen(), 0);
}

TEST_F(Listener, ADriverWithoutArrivalDescriptorsListensAsBefore) {
    sim.setArrivalDescriptors(false);
    chooseDevices(ports);
    std::string why;
    ASSERT_TRUE(listener.start(why)) << why;
    EXPECT_EQ(listener.arrivalDescriptor(), -1);
    listener.clearArrival();  // harmless
    sim.sendShortMessage(0xB0, 7, 1);
    EXPECT_EQ(pollOnce(listener).size(), 1u);
}

TEST(MidiLoop, TheSamePortOfALoopbackBothWaysIsALoopAnInstrumentIsNot) {
    // An equal name both ways is not enough: the instrument's port has that too and is no loop.
    // Upper and lower case do not count, as the second row shows.
    const struct {
        const char* in;
        const char* out;
        bool loop;
    } cases[] = {
        {"Midi Through Port-0", "Midi Through Port-0", true},
        {"Virtual Raw MIDI 1-0", "virtual raw midi 1-0", true},
        {"loopMIDI Port", "loopMIDI Port", true},
        {"Korvo USB MIDI", "Korvo USB MIDI", false},
        {"Midi Through Port-0", "Korvo USB MIDI", false},
        {"", "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(formsMidiLoop(c.in, c.out), c.loop) << c.in << " / " << c.out;
    EXPECT_NE(midiLoopWarningText("Midi Through Port-0").find("\"Midi Through Port-0\""), std::string::npos);
}

}  // namespace
}  // namespace tonarix
