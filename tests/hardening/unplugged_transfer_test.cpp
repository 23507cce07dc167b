// The USB cable pulled in the middle of a transfer, at any byte: the simulated instrument
// leaves the sequencer as a USB device does (its streams stay open but silent, the
// sequencer announces that its ports went away). Every transfer stops within a second
// of it with a message that names the port and says what to do, nothing is written half
// (no file, no bank of the instrument), and an interrupted firmware update is done by
// sending the image again.
#include <gtest/gtest.h>

#include <atomic>

#include "curve/curve_model.h"
#include "curve/curve_send.h"
#include "hardening_util.h"
#include "transfer/receive_data.h"
#include "transfer/sendfile.h"

using namespace tonarix;
using namespace hardening;

namespace {

// One limit for every test here, compared with time read from the simulated instrument's now(), so
// a slow machine does not use it up.
constexpr std::chrono::milliseconds WITHIN{1000};

class Unplugged : public ::testing::Test {
protected:
    // Members are built in the order they are declared, whatever this list says: tmp must exist
    // before cwd takes its path, and sim and notifier before ports. Destruction runs the other
    // way, so ports goes before the two objects it was given.
    Unplugged() : cwd(tmp.path()), ports(sim, notifier) { chooseDevices(ports); }

    // How long the transfer went on after the cable was pulled.
    std::chrono::microseconds afterUnplug() {
        const auto at = sim.unpluggedAt();
        // Without an unplug the result is the largest duration, so a comparison with WITHIN fails
        // instead of passing for a cable that was never pulled.
        return at ? sim.now() - *at : std::chrono::microseconds::max();
    }

    testsupport::TempDir tmp;
    testsupport::ScopedCwd cwd;
    SimulatedInstrument sim;
    RecordingNotifier notifier;
    MidiPorts ports;
    std::atomic<bool> stop{false};
};

TEST_F(Unplugged, SettingSend) {
    for (const long at : {0L, 1L, 200L, 384L}) {
        SCOPED_TRACE("unplugged at byte " + std::to_string(at));
        // Each offset gets its own instrument and ports, since an unplugged one would carry its
        // state into the next round. The fixture's sim and ports stay unused here; only the
        // notifier and the folder are shared.
        SimulatedInstrument fresh;
        MidiPorts p(fresh, notifier);
        chooseDevices(p);
        for (int i = 0; i < 2; ++i) putBytes("Korvo/syx/s" + std::to_string(i) + ".syx", settingFile(20 + i));
        // Taken after the two files are put in place, so they belong to the expected state and the
        // comparison at the end shows only what the transfer itself changed.
        const FileSnapshot before = snapshotFiles(tmp.path());
        SendRequest request;
        ASSERT_TRUE(requestLibrarySend(LibraryKind::Setting, {"s0.syx", "s1.syx"}, request).ok);
        FileSender sender(request);
        fresh.setUnplugAtByte(at);
        const SettingSendReport report = sender.sendSettingFiles(p);
        ASSERT_EQ(report.rows.size(), 2u);
        EXPECT_EQ(report.rows[0].status, FileSendStatus::Lost);
        EXPECT_EQ(report.rows[1].status, FileSendStatus::Lost) << "the file after it is not tried";
        EXPECT_TRUE(report.rows[0].historyId.empty()) << "the bank's history holds no entry marked sent";
        const std::string summary = settingSendSummary(report);
        EXPECT_NE(summary.find("the MIDI output \"Korvo USB MIDI\" went away"), std::string::npos) << summary;
        EXPECT_NE(summary.find("Connect the instrument again"), std::string::npos) << summary;
        // A new instrument's banks are expected to read as zeros, so any part of a setting that
        // was stored would show as a difference.
        EXPECT_EQ(fresh.storedPayload(0), Bytes(SETTING_PAYLOAD_SIZE, 0)) << "no bank holds half a setting";
        EXPECT_EQ(fresh.storedPayload(1), Bytes(SETTING_PAYLOAD_SIZE, 0));
        // Must stop the test on failure, because the next line dereferences the optional.
        ASSERT_TRUE(fresh.unpluggedAt());
        EXPECT_LT(fresh.now() - *fresh.unpluggedAt(), WITHIN);
        EXPECT_EQ(fresh.openStreamCount(), 0);
        EXPECT_EQ(snapshotFiles(tmp.path()), before);
    }
}

TEST_F(Unplugged, CurveSend) {
    for (const long at : {0L, 70L, 141L}) {
        SCOPED_TRACE("unplugged at byte " + std::to_string(at));
        SimulatedInstrument fresh;
        MidiPorts p(fresh, notifier);
        chooseDevices(p);
        CurveKeyPoints points = findBuiltinCurve("Normal")->points;
        ResponseTable table{};
        // The table comes from a built-in curve, so this test needs no file in the library and
        // takes no snapshot of the folder.
        computeResponseTable(points, table);
        fresh.setUnplugAtByte(at);
        const CurveSendResult r = sendCurve(p, table);
        EXPECT_EQ(r.outcome, SendOutcome::Lost);
        const std::string text = curveSendStatusText(r);
        EXPECT_NE(text.find("the MIDI output \"Korvo USB MIDI\" went away"), std::string::npos) << text;
        EXPECT_NE(text.find("send the curve again"), std::string::npos) << text;
        EXPECT_LT(fresh.now() - *fresh.unpluggedAt(), WITHIN);
        EXPECT_EQ(fresh.openStreamCount(), 0);
    }
}

TEST_F(Unplugged, DumpReception) {
    // Placed once, before the loop, so each round's snapshot contains it and a reception that
    // emptied or replaced it would be noticed.
    putBytes(RECEIVED_DUMP, settingFile(3, 2));  // the dump of an earlier reception
    for (const long at : {1L, 13L, 200L, 384L}) {
        SCOPED_TRACE("unplugged at byte " + std::to_string(at));
        SimulatedInstrument fresh;
        MidiPorts p(fresh, notifier);
        chooseDevices(p);
        const FileSnapshot before = snapshotFiles(tmp.path());
        fresh.setUnplugAtByte(at);
        // Both the unplug and the dump are arranged beforehand, because receiveDump keeps control
        // until the reception is over.
        fresh.sendSettingDumpWhenListening(4);
        int polls = 0;
        const DumpResult r = receiveDump(p, SimulatedInstrument::INSTRUMENT_IN, stop, [&] {
            if (++polls > 100000) stop = true;  // a wait that never ends fails instead of hanging
        });
        EXPECT_EQ(r.outcome, DumpOutcome::InputLost) << r.message;
        EXPECT_EQ(r.message, "The MIDI input \"Korvo USB MIDI\" went away (unplugged or switched off) before the dump "
                             "was complete: nothing was kept. Connect the instrument again and receive again.");
        EXPECT_LT(fresh.now() - *fresh.unpluggedAt(), WITHIN);
        EXPECT_EQ(snapshotFiles(tmp.path()), before) << "the last dump stays whole";
        EXPECT_EQ(fresh.openStreamCount(), 0);
    }
}

// Bytes crossing the line: the header (14), then blocks of 1014, 1014 and 486 bytes.
TEST_F(Unplugged, FirmwareUpdateAndTheUpdateAgain) {
    // The packed size is 313 bytes larger, one for each started group of seven: 2188 / 7 rounds up
    // to 313, and 2188 + 313 = 2501.
    Bytes image(2188);  // packs to 2501 bytes: three blocks
    // The cast keeps the low eight bits, so the values cover the high bit too. The shifted term
    // stops the pattern from repeating every 256 bytes: image[0] is 0, while image[256] is 1792 +
    // 32, which wraps to 32.
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + (i >> 3));
    putBytes("Korvo/bin/update.bin", image);
    struct Case {
        long at;
        int blocksSent;
        const char* where;
    };
    // The offsets sit on both sides of the borders. At 14 the whole header has crossed but nothing
    // of block 1, at 15 one byte of it has. 14 + 1014 + 500 = 1528 lies 500 bytes into block 2, so
    // one whole block counts as sent; 2142 lies 100 bytes into block 3, so two do.
    const Case cases[] = {
        {0, 0, "before block 1 of 3"},         {7, 0, "before block 1 of 3"},
        {14, 0, "before block 1 of 3"},        {15, 0, "during block 1 of 3"},
        {14 + 1014 + 500, 1, "during block 2 of 3"}, {14 + 2028 + 100, 2, "during block 3 of 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("unplugged at byte " + std::to_string(c.at));
        SimulatedInstrument fresh;
        MidiPorts p(fresh, notifier);
        chooseDevices(p);
        SendRequest request;
        ASSERT_TRUE(requestLibrarySend(LibraryKind::Firmware, {"update.bin"}, request).ok);
        FileSender sender(request);
        fresh.setUnplugAtByte(c.at);
        stop = false;
        const HandshakeResult r = sender.runHandshakeTransfer(p, stop);
        EXPECT_EQ(r.outcome, HandshakeOutcome::OutputLost) << r.message;
        EXPECT_EQ(r.blocksSent, c.blocksSent);
        EXPECT_NE(r.message.find(std::string("The MIDI output \"Korvo USB MIDI\" went away (unplugged or switched off) ") +
                                 c.where + ": the update did not finish. The instrument waits for a new start: "
                                           "connect it again and send the image again to update it."),
                  std::string::npos)
            << r.message;
        EXPECT_LT(fresh.now() - *fresh.unpluggedAt(), WITHIN);
        EXPECT_EQ(fresh.openStreamCount(), 0);

        // Plugged in again: the same image sent again does the update, without Device.
        fresh.plug();
        // The request is reused as it is, and so are the instrument and its ports, so the second
        // run has to cope with whatever the broken one left behind.
        FileSender again(request);
        const HandshakeResult second = again.runHandshakeTransfer(p, stop);
        EXPECT_TRUE(second.completed()) << second.message;
        EXPECT_EQ(fresh.openStreamCount(), 0);
    }
}

TEST_F(Unplugged, FirmwareUpdateWhileWaitingForAnAcknowledgement) {
    Bytes image(2188);
    putBytes("Korvo/bin/update.bin", image);
    SendRequest request;
    ASSERT_TRUE(requestLibrarySend(LibraryKind::Firmware, {"update.bin"}, request).ok);
    FileSender sender(request);
    sim.setAckDelay(std::chrono::milliseconds(1500));  // longer than the pause after a block
    // Pulls the cable at a fixed point rather than at a byte count. The idle calls are counted
    // only while exactly one block has been sent, and the fifth unplugs; as the count moves on,
    // the comparison is true just once.
    struct : SendListener {
        SimulatedInstrument* sim = nullptr;
        int blocks = 0;
        int idles = 0;
        void blockSent(int sent, int) override { blocks = sent; }
        void idle() override {
            if (blocks == 1 && ++idles == 5) sim->unplug();
        }
    } listener;
    // A local struct cannot reach the fixture's members by itself, so it needs this pointer before
    // the transfer starts.
    listener.sim = &sim;
    const HandshakeResult r = sender.runHandshakeTransfer(ports, stop, &listener);
    // Here the loss shows on the input, because the sender is waiting for an answer and not
    // writing.
    EXPECT_EQ(r.outcome, HandshakeOutcome::InputLost);
    EXPECT_EQ(r.message,
              "The MIDI input \"Korvo USB MIDI\" went away (unplugged or switched off) after block 1 of 3: the update "
              "did not finish. The instrument waits for a new start: connect it again and send the image again to "
              "update it.");
    EXPECT_LT(afterUnplug(), WITHIN);
    EXPECT_EQ(sim.openStreamCount(), 0);
}

}  // namespace
