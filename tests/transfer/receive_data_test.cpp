// Receiving a setting dump against the simulated instrument, and keeping it in the
// library: only a complete setting dump is kept, and a failed copy loses nothing.
#include "transfer/receive_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "model/library_files.h"
#include "model/setting_format.h"
#include "support/file_bytes.h"
#include "support/simulated_instrument.h"
#include "support/temp_dir.h"

using namespace tonarix;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

// The bytes step by 13 from the seed and wrap at 256: seed 5 gives 5, 18, 31, and the eleventh is
// 135, so some have the top bit set and the seven-bit packing has something to carry. Different
// seeds start differently, which lets a test tell one dump from another.
Bytes packedSetting(uint8_t seed) {
    SettingImage image{};
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(seed + i * 13);
    return packSevenInEight(image.data(), image.size());
}

// Members are built in the order declared and destroyed in reverse: the folder exists before the
// working directory moves into it, and outlives that move. The simulator and notifier come before
// the ports that use them, so they are still there when the ports go.
class ReceiveFixture : public ::testing::Test {
protected:
    ReceiveFixture() : cwd(dir.path()) { chooseDevices(ports); }

    // The callback counts its own calls and raises the stop flag at call number stopAfterPolls.
    // The count is raised before it is compared, so the default 0 is not matched and the reception
    // ends by itself.
    DumpResult receive() {
        return receiveDump(ports, SimulatedInstrument::INSTRUMENT_IN, stop, [this] {
            if (++polls == stopAfterPolls) stop = true;
        });
    }

    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd;
    SimulatedInstrument sim;
    RecordingNotifier notifier;
    MidiPorts ports{sim, notifier};
    std::atomic<bool> stop{false};
    int polls = 0;
    int stopAfterPolls = 0;
};

}  // namespace

// Banks count from 0 and names from 1, so bank 9 is "bank10"; 10 is the first value past the last
// bank and has no name.
TEST(ReceiveNames, BankNames) {
    const struct {
        uint8_t bank;
        const char* name;
    } cases[] = {{0, "bank1"}, {3, "bank4"}, {9, "bank10"}, {10, ""}, {0x7F, ""}};
    for (const auto& c : cases) EXPECT_EQ(bankNameFor(c.bank), c.name) << int(c.bank);
}

TEST_F(ReceiveFixture, DumpAfterANoteIsKeptAsPelra) {
    sim.setStoredPayload(3, packedSetting(5));
    // What is sent while no input is open is lost, so the note and the dump must wait for the
    // reception to open its stream.
    sim.whenInputOpens([this] {
        sim.sendNoteOn(1, 60, 100);
        sim.sendSettingDump(3);
    });
    const DumpResult r = receive();
    ASSERT_TRUE(r.isDump()) << r.message;
    // 13 bytes up to the payload, 371 of payload and the closing F7 make 385; the three bytes of
    // the note are not counted.
    EXPECT_EQ(r.count, 385u);
    EXPECT_EQ(r.proposedName, "bank4");
    EXPECT_TRUE(r.message.empty());
    EXPECT_EQ(readBytes("pelra"), settingDumpMessage(3, packedSetting(5)));
    EXPECT_EQ(sim.openStreamCount(), 0);

    // A second reception replaces the first.
    sim.setStoredPayload(0, packedSetting(9));
    sim.sendSettingDumpWhenListening(0);
    const DumpResult again = receive();
    ASSERT_TRUE(again.isDump());
    EXPECT_EQ(again.proposedName, "bank1");
    EXPECT_EQ(readBytes("pelra"), settingDumpMessage(0, packedSetting(9)));
}

TEST_F(ReceiveFixture, WhatIsNotASettingDumpIsReportedAndNotKept) {
    const Bytes previous = settingDumpMessage(2, packedSetting(1));
    Bytes curve = settingDumpMessage(2, packedSetting(2));
    // Byte 7 is the message type, 03 in a setting dump; the rest of the message stays valid.
    curve[7] = 0x02;
    Bytes foreign = settingDumpMessage(2, packedSetting(3));
    // Byte 3 is the last of the maker's number 00 20 63.
    foreign[3] = 0x11;
    Bytes cut = settingDumpMessage(2, packedSetting(4));
    // Keeps the first 100 bytes and the final F7, so the message ends properly but has only 101
    // bytes.
    cut.erase(cut.begin() + 100, cut.end() - 1);

    const struct {
        const char* what;
        std::function<void()> send;
        DumpOutcome outcome;
        const char* messagePart;
    } cases[] = {
        {"other type", [&] { sim.sendSysExBytes(curve); }, DumpOutcome::NotSetting, "message type 02"},
        {"other maker", [&] { sim.sendSysExBytes(foreign); }, DumpOutcome::NotSetting, "00 20 63"},
        {"short", [&] { sim.sendSysExBytes(cut); }, DumpOutcome::NotSetting, "has 101 bytes"},
        {"too long", [&] { sim.sendOverlongSysEx(600); }, DumpOutcome::TooLong, "longer than the 500 bytes"},
    };
    for (const auto& c : cases) {
        // Written anew for each case, so that one case which damaged the file could not make the
        // next one fail.
        writeBytes("pelra", previous);
        sim.whenInputOpens(c.send);
        const DumpResult r = receive();
        EXPECT_EQ(r.outcome, c.outcome) << c.what;
        // rfind with position 0 can match only at the start, so this checks how the message
        // begins.
        EXPECT_EQ(r.message.rfind("The message received is not a setting dump: ", 0), 0u) << r.message;
        EXPECT_NE(r.message.find(c.messagePart), std::string::npos) << r.message;
        EXPECT_TRUE(r.proposedName.empty());
        EXPECT_EQ(readBytes("pelra"), previous) << c.what << ": the last dump stays as it was";
        EXPECT_EQ(sim.openStreamCount(), 0);
    }
}

TEST_F(ReceiveFixture, StoppedBeforeTheEndKeepsNothing) {
    writeBytes("pelra", Bytes{1, 2, 3});
    Bytes half = settingDumpMessage(0, packedSetting(1));
    // Cutting at 200 bytes also removes the F7, so the reception goes on waiting until the stop at
    // poll 20.
    half.resize(200);
    sim.whenInputOpens([&] { sim.sendSysExBytes(half); });
    stopAfterPolls = 20;
    const DumpResult r = receive();
    EXPECT_EQ(r.outcome, DumpOutcome::Stopped);
    EXPECT_EQ(r.count, 200u);
    EXPECT_NE(r.message.find("stopped before the message was complete"), std::string::npos) << r.message;
    EXPECT_EQ(readBytes("pelra"), (Bytes{1, 2, 3}));
    EXPECT_EQ(sim.openStreamCount(), 0);

    // The flag stays raised and the count has passed 3, so both must start again. The send action
    // ran once only, so this time nothing arrives.
    stop = false;
    polls = 0;
    stopAfterPolls = 3;
    EXPECT_EQ(receive().message, "The reception was stopped: nothing was received.");
}

TEST_F(ReceiveFixture, InputThatCannotBeOpened) {
    const DumpResult r = receiveDump(ports, DEVICE_NONE, stop);
    EXPECT_EQ(r.outcome, DumpOutcome::InputFailed);
    EXPECT_NE(r.message.find("MIDI input could not be opened"), std::string::npos) << r.message;
    EXPECT_FALSE(fs::exists("pelra"));
    // The dialog adds the way out; other outcomes are told as they are.
    const std::string told = receiveFailureText(r);
    EXPECT_EQ(told.rfind(r.message + "\n", 0), 0u) << told;
    EXPECT_NE(told.find("\"Device\" in the main window"), std::string::npos) << told;
    EXPECT_EQ(receiveFailureText(DumpResult{DumpOutcome::Stopped, 0, "", "stopped", ""}), "stopped");
    EXPECT_NE(noInputChosenText().find("no MIDI input is open"), std::string::npos);
}

TEST_F(ReceiveFixture, DumpThatCannotBeKeptSaysSoAndLosesNothing) {
    // A folder with something in it cannot be overwritten by a file, so keeping the dump has to
    // fail.
    fs::create_directories("pelra/inside");  // "pelra" cannot be replaced
    sim.sendSettingDumpWhenListening(1);
    const DumpResult r = receive();
    EXPECT_EQ(r.outcome, DumpOutcome::KeepFailed);
    EXPECT_NE(r.message.find("could not be kept"), std::string::npos) << r.message;
    EXPECT_TRUE(fs::is_directory("pelra/inside"));
}

// ---------------------------------------------------------------------------
// Save and Load

TEST_F(ReceiveFixture, SaveCopiesTheDumpByteForByte) {
    const Bytes dump = settingDumpMessage(3, packedSetting(7));
    writeBytes("pelra", dump);
    ASSERT_TRUE(saveReceivedDump("bank4"));
    EXPECT_EQ(readBytes("Korvo/syx/bank4.syx"), dump);

    // An existing file is replaced.
    const Bytes other = settingDumpMessage(5, packedSetting(8));
    writeBytes("pelra", other);
    ASSERT_TRUE(saveReceivedDump("bank4"));
    EXPECT_EQ(readBytes("Korvo/syx/bank4.syx"), other);

    // The hand-over takes the current "pelra", not the copy saved as bank4.
    ASSERT_TRUE(handOverReceivedDump());
    EXPECT_EQ(readBytes("Korvo/syx/pelra.dat"), other);
}

TEST_F(ReceiveFixture, SaveAppliesTheNameRulesOfTheFilenameDialog) {
    writeBytes("pelra", settingDumpMessage(3, packedSetting(7)));
    // "fourteen_chars" is one character longer than "thirteen_char", which is accepted below, so
    // the pair marks the length limit.
    for (const std::string& name : std::vector<std::string>{"", "../evil", "a/b", "..", "fourteen_chars", "tab\there"}) {
        const FileResult r = saveReceivedDump(name);
        EXPECT_FALSE(r) << name;
        EXPECT_EQ(r.error, checkLibraryName(name, LibraryKind::Setting)) << name;
    }
    EXPECT_FALSE(fs::exists("evil.syx"));
    // From Korvo/syx, "../evil" would land here.
    EXPECT_FALSE(fs::exists("Korvo/evil.syx"));
    EXPECT_TRUE(saveReceivedDump("thirteen_char"));
}

TEST_F(ReceiveFixture, SaveOfSomethingThatIsNotADumpFailsAndKeepsTheOldFile) {
    const Bytes kept = settingDumpMessage(1, packedSetting(2));
    writeBytes("Korvo/syx/bank2.syx", kept);

    FileResult r = saveReceivedDump("bank2");  // no "pelra" yet
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("cannot be read"), std::string::npos) << r.error;

    // Begins with F0 and the maker's number and ends with F7, but has no type, bank or payload.
    writeBytes("pelra", Bytes{0xF0, 0x00, 0x20, 0x63, 0xF7});
    r = saveReceivedDump("bank2");
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("not a setting dump"), std::string::npos) << r.error;
    EXPECT_EQ(readBytes("Korvo/syx/bank2.syx"), kept);

    // A destination that cannot be replaced (a folder of that name).
    writeBytes("pelra", settingDumpMessage(1, packedSetting(3)));
    fs::create_directories("Korvo/syx/busy.syx/x");
    EXPECT_FALSE(saveReceivedDump("busy"));
    EXPECT_TRUE(fs::is_directory("Korvo/syx/busy.syx/x"));
}
