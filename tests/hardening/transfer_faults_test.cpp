// Transfers against an instrument that misbehaves, end to end from the library files
// through the send request, the transfer code and the MIDI layer to the simulated
// instrument: it vanishes (during a firmware update, between the settings of a
// multi-file send, while a dump arrives), never answers, answers the wrong note, or
// floods the input with clock, active sensing and notes. In every case the user is told
// what happened, no library file changes, nothing is sent that was not released by an
// acknowledgement, and every stream is closed.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>

#include "hardening_util.h"
#include "transfer/receive_data.h"
#include "transfer/sendfile.h"

using namespace tonarix;
using namespace hardening;

namespace {

uint32_t note(uint8_t status, uint8_t key, uint8_t velocity) { return makeMessage(status, key, velocity); }
const uint32_t kAck = note(0x90, 0x3C, 0x64);

struct Listener : SendListener {
    std::function<void(const FileSendResult&)> onFileFinished;
    std::function<void()> onSilent;
    int silentNotices = 0;
    int blocksShown = 0;
    void fileFinished(const FileSendResult& r) override {
        if (onFileFinished) onFileFinished(r);
    }
    void blockSent(int sent, int) override { blocksShown = sent; }
    void instrumentSilent(int, int) override {
        ++silentNotices;
        if (onSilent) onSilent();
    }
};

class TransferFaults : public ::testing::Test {
protected:
    TransferFaults() : cwd(tmp.path()), ports(sim, notifier) { chooseDevices(ports); }

    // A firmware image whose packed form is 5 blocks (4 full ones and 715 bytes).
    void putFirmware() {
        image.resize(4000);
        for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 13 + (i >> 5));
        putBytes("Korvo/bin/update.bin", image);
    }

    // Whatever the instrument got of the firmware: the header, then blocks 0, 1, ... in
    // order, each exactly its part of the packed image, none twice.
    int checkFirmwareSentInOrder(const SimulatedInstrument& instrument) {
        const Bytes packed = packSevenInEight(image);
        const int total = static_cast<int>((packed.size() + TRANSFER_BLOCK_SIZE - 1) / TRANSFER_BLOCK_SIZE);
        const auto sent = instrument.receivedOn(SimulatedInstrument::INSTRUMENT_OUT);
        if (sent.empty()) return 0;
        EXPECT_EQ(sent[0].bytes, transferHeaderMessage(total));
        std::vector<std::uint8_t> frame;
        for (std::size_t k = 1; k < sent.size(); ++k) {
            const std::size_t start = (k - 1) * TRANSFER_BLOCK_SIZE;
            const std::size_t length = std::min(TRANSFER_BLOCK_SIZE, packed.size() - start);
            frameTransferBlock(static_cast<int>(k - 1), packed.data() + start, length, frame);
            EXPECT_EQ(sent[k].bytes, frame) << "block " << k - 1;
        }
        return static_cast<int>(sent.size()) - 1;
    }

    testsupport::TempDir tmp;
    testsupport::ScopedCwd cwd;
    SimulatedInstrument sim;
    RecordingNotifier notifier;
    MidiPorts ports;
    Bytes image;
    std::atomic<bool> stop{false};
};

// ---------------------------------------------------------------------------
// Firmware update

struct FirmwareFault {
    const char* what;
    std::function<void(SimulatedInstrument&)> arrange;
    HandshakeOutcome outcome;
    int blocksSent;
    const char* message;  // a part of what the user is told
    bool silenceNoticed;
};

const FirmwareFault kFirmwareFaults[] = {
    {"vanishes while block 3 arrives", [](SimulatedInstrument& s) { s.setVanishAfter(3); }, HandshakeOutcome::InputLost, 3,
     "stopped working", false},
    {"vanishes before the first block", [](SimulatedInstrument& s) { s.setVanishAfter(0); },
     HandshakeOutcome::InputLost, 0, "after block 0 of 5", false},
    {"never answers", [](SimulatedInstrument& s) { s.setSilentAfter(0); }, HandshakeOutcome::Cancelled, 0,
     "cancelled before block 1 of 5", true},
    {"falls silent after block 1", [](SimulatedInstrument& s) { s.setSilentAfter(2); }, HandshakeOutcome::Cancelled,
     2, "cancelled after block 2 of 5", true},
    {"answers the wrong note",
     [](SimulatedInstrument& s) { s.setAckMessage(note(0x90, 0x3C, 0x40)); }, HandshakeOutcome::Cancelled, 0,
     "cancelled before block 1", true},
    {"answers on another channel, with a note-off and a controller",
     [](SimulatedInstrument& s) {
         s.setAckPlan({{note(0x91, 0x3C, 0x64), note(0x80, 0x3C, 0x64), note(0xB0, 0x3C, 0x64)}});
     },
     HandshakeOutcome::Cancelled, 0, "cancelled before block 1", true},
    {"floods the input with clock, active sensing and notes",
     [](SimulatedInstrument& s) {
         std::vector<uint32_t> noise;
         for (int i = 0; i < 100; ++i) {
             noise.push_back(makeMessage(0xF8));
             noise.push_back(makeMessage(0xFE));
             noise.push_back(note(0x90, static_cast<uint8_t>(36 + i % 40), 90));
         }
         s.setNoiseBeforeAck(noise);
     },
     HandshakeOutcome::Completed, 5, "", false},
};

TEST_F(TransferFaults, FirmwareUpdate) {
    for (const FirmwareFault& f : kFirmwareFaults) {
        SCOPED_TRACE(f.what);
        SimulatedInstrument fresh;
        putFirmware();
        MidiPorts p(fresh, notifier);
        chooseDevices(p);
        f.arrange(fresh);
        const FileSnapshot before = snapshotFiles(tmp.path());

        SendRequest request;
        ASSERT_TRUE(requestLibrarySend(LibraryKind::Firmware, {"update.bin"}, request).ok);
        FileSender sender(request);
        Listener listener;
        stop = false;
        listener.onSilent = [&] { stop = true; };  // the user gives up on a silent instrument
        const HandshakeResult r = sender.runHandshakeTransfer(p, stop, &listener);

        EXPECT_EQ(r.outcome, f.outcome) << r.message;
        EXPECT_EQ(r.blocksSent, f.blocksSent);
        EXPECT_EQ(listener.blocksShown, f.blocksSent) << "the progress shows what was sent";
        EXPECT_NE(r.message.find(f.message), std::string::npos) << r.message;
        EXPECT_EQ(listener.silentNotices > 0, f.silenceNoticed);
        EXPECT_EQ(checkFirmwareSentInOrder(fresh), f.blocksSent);
        EXPECT_EQ(fresh.openStreamCount(), 0);
        EXPECT_FALSE(p.transferOutputOpen());
        EXPECT_EQ(snapshotFiles(tmp.path()), before);
    }
}

// ---------------------------------------------------------------------------
// Multi-file send

TEST_F(TransferFaults, InstrumentVanishesBetweenSettingsOfAMultiFileSend) {
    for (int i = 0; i < 3; ++i) putBytes("Korvo/syx/s" + std::to_string(i) + ".syx", settingFile(10 + i));
    const FileSnapshot before = snapshotFiles(tmp.path());
    SendRequest request;
    ASSERT_TRUE(requestLibrarySend(LibraryKind::Setting, {"s0.syx", "s1.syx", "s2.syx"}, request).ok);
    FileSender sender(request);
    Listener listener;
    listener.onFileFinished = [&](const FileSendResult& r) {
        if (r.row == 0) sim.vanish();  // unplugged right after the first file went
    };
    const SettingSendReport report = sender.sendSettingFiles(ports, &listener);

    ASSERT_EQ(report.rows.size(), 3u);
    EXPECT_TRUE(report.rows[0].sent());
    for (int row : {1, 2}) {
        EXPECT_EQ(report.rows[row].status, FileSendStatus::OpenFailed) << row;
        EXPECT_FALSE(report.rows[row].reason.empty());
    }
    const std::string summary = settingSendSummary(report);
    EXPECT_NE(summary, ALL_FILES_SENT_TEXT);
    EXPECT_NE(summary.find("2 of 3"), std::string::npos) << summary;
    EXPECT_NE(summary.find("s1.syx"), std::string::npos) << summary;
    EXPECT_NE(summary.find("s2.syx"), std::string::npos) << summary;
    // Only the first setting reached its bank; the others hold what they held.
    const Bytes first = settingFile(10);
    EXPECT_EQ(sim.storedPayload(0), Bytes(first.begin() + 13, first.end() - 1));
    EXPECT_EQ(sim.storedPayload(1), Bytes(SETTING_PAYLOAD_SIZE, 0));
    EXPECT_EQ(sim.storedPayload(2), Bytes(SETTING_PAYLOAD_SIZE, 0));
    EXPECT_EQ(sim.openStreamCount(), 0);
    EXPECT_FALSE(removeWorkImage(request)) << "library files are never removed after sending";
    EXPECT_EQ(snapshotFiles(tmp.path()), before);
}

// ---------------------------------------------------------------------------
// Dump reception

class DumpFaults : public TransferFaults {
protected:
    DumpFaults() {
        putBytes(RECEIVED_DUMP, settingFile(3, 2));  // the dump of an earlier reception
        const Bytes dump = settingFile(8, 6);
        sim.setStoredPayload(6, Bytes(dump.begin() + 13, dump.end() - 1));
        incoming = settingDumpMessage(6, sim.storedPayload(6));
    }
    // The user presses Exit after `polls` polls; the instrument vanishes after vanishAt.
    DumpResult receive(int polls, int vanishAt = -1) {
        int n = 0;
        return receiveDump(ports, SimulatedInstrument::INSTRUMENT_IN, stop, [&] {
            ++n;
            if (n == vanishAt) sim.vanish();
            if (n == polls) stop = true;
        });
    }
    Bytes incoming;
};

TEST_F(DumpFaults, InstrumentVanishesWhileTheDumpArrives) {
    const FileSnapshot before = snapshotFiles(tmp.path());
    sim.whenInputOpens([&] {
        sim.sendSysExBytes(Bytes(incoming.begin(), incoming.begin() + 200));
        sim.sendSysExBytes(Bytes(incoming.begin() + 200, incoming.end()), std::chrono::milliseconds(50));
    });
    // Polls come 1, 2 and 4 ms apart at first: the third is long before the rest arrives.
    const DumpResult r = receive(/*Exit after*/ 500, /*vanishes at poll*/ 3);
    EXPECT_EQ(r.outcome, DumpOutcome::InputLost);
    EXPECT_EQ(r.message,
              "The MIDI input stopped working (host error (the device may have been disconnected)): nothing was "
              "kept. Check that the instrument is connected and choose it again with Device.");
    EXPECT_EQ(sim.openStreamCount(), 0);
    EXPECT_EQ(snapshotFiles(tmp.path()), before) << "the last dump is kept whole, nothing half-written";
    EXPECT_TRUE(handOverReceivedDump().ok) << "the earlier dump can still be loaded";
}

TEST_F(DumpFaults, InstrumentNeverSends) {
    const FileSnapshot before = snapshotFiles(tmp.path());
    const DumpResult r = receive(200);
    EXPECT_EQ(r.outcome, DumpOutcome::Stopped);
    EXPECT_EQ(r.message, "The reception was stopped: nothing was received.");
    EXPECT_EQ(sim.openStreamCount(), 0);
    EXPECT_EQ(snapshotFiles(tmp.path()), before);
}

TEST_F(DumpFaults, FloodAroundAndInsideTheDumpIsLeftOut) {
    std::vector<MidiEvent> events;
    auto noise = [&](int n) {
        for (int i = 0; i < n; ++i) {
            events.push_back({makeMessage(0xF8), 0});
            events.push_back({makeMessage(0xFE), 0});
            events.push_back({note(0x90, static_cast<uint8_t>(40 + i), 64), 0});
        }
    };
    noise(20);
    const auto dumpEvents = sysExEvents(incoming);
    for (std::size_t i = 0; i < dumpEvents.size(); ++i) {
        events.push_back(dumpEvents[i]);
        if (i % 10 == 5) noise(1);  // real-time bytes and notes between the dump's events
    }
    noise(20);
    sim.whenInputOpens([&] { sim.sendEvents(events); });
    const DumpResult r = receive(1000);
    ASSERT_EQ(r.outcome, DumpOutcome::Dump) << r.message;
    EXPECT_EQ(r.count, incoming.size());
    EXPECT_EQ(r.proposedName, "bank7");
    EXPECT_EQ(getBytes(RECEIVED_DUMP), incoming);
    EXPECT_EQ(sim.openStreamCount(), 0);
}

}  // namespace
