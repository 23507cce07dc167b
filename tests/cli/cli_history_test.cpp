// tonarix-cli send --verify and history against the simulated instrument: the bank's dump
// compared with what went, and the history both programs keep.
#include <gtest/gtest.h>

#include "cli_transfer_test_util.h"
#include "model/bank_history.h"
#include "model/device_setting.h"
#include "model/setting_format.h"
#include "transfer/bank_record.h"

namespace tonarix {
namespace {

using clitest::Bytes;
using clitest::CliRun;
using clitest::CliTransferTest;

// The instrument's answer hangs on a hook that fires while run() is sending, so a test calls
// answerWithDump before run(), never after it.
class CliVerify : public CliTransferTest {
protected:
    void SetUp() override {
        // Each case keeps a history of its own.
        setenv("XDG_DATA_HOME", (dir.str() + "/data").c_str(), 1);
        sent = buildSettingMessage(settingImageOf(startupDefaultSetting()));
        write("live.syx", sent);
    }
    // After the setting went out (the first write), the instrument sends this bank's dump,
    // its stored payload changed first by change.
    void answerWithDump(int bankIndex, std::function<void(SettingImage&)> change = {}) {
        // Captured by value because the hook runs later, inside run(), when the arguments of this
        // call are gone. bankIndex counts from 0: index 3 is what the command line calls bank 4.
        hooks.onWriteSysEx = [this, bankIndex, change](int n) {
            // One dump for each hook that is set: later writes of the same transfer are not
            // answered.
            if (n != 1) return;
            if (change) {
                const Bytes stored = sim.storedPayload(bankIndex);
                // The stored payload is in the packed form that SysEx needs, with the top bit of
                // each byte clear. It has to be unpacked before change can edit the image and
                // packed again before it goes back.
                const Bytes unpacked = unpackEightInSeven(stored);
                SettingImage image{};
                std::copy(unpacked.begin(), unpacked.begin() + SETTING_IMAGE_SIZE, image.begin());
                change(image);
                sim.setStoredPayload(bankIndex, packSevenInEight(Bytes(image.begin(), image.end())));
            }
            // Sent last, so that the dump carries the changed payload.
            sim.sendSettingDump(bankIndex);
        };
    }
    // Opens the history folder afresh on each call, so entries written by the run just before are
    // seen.
    std::vector<HistoryEntry> history() { return BankHistory(defaultHistoryFolder()).entries(); }
    Bytes sent;
};

TEST_F(CliVerify, TheBanksDumpMatchesWhatWent) {
    answerWithDump(3);
    const CliRun r = run({"send", "live.syx", "--bank", "4", "--out", "korvo", "--verify", "--in", "korvo"});
    ASSERT_EQ(r.status, CLI_OK) << r.err;
    EXPECT_EQ(r.out, "sent \"live.syx\" to bank 4\nverified bank 4\n");
    EXPECT_NE(r.err.find("now send the dump of bank 4"), std::string::npos) << r.err;

    // The matching dump is what the sent entry holds: one entry, marked verified.
    const std::vector<HistoryEntry> h = history();
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].direction, HistoryDirection::Sent);
    EXPECT_EQ(h[0].bank, 4);
    EXPECT_EQ(h[0].verified, Verification::Verified);
    EXPECT_EQ(h[0].file, "live.syx");
}

TEST_F(CliVerify, WhatDiffersIsListedAndTheWrongBankOrNoDumpIsSaid) {
    struct Case {
        const char* what;
        // Counted from 0, unlike the bank in the messages: 3 answers as bank 4, 6 as bank 7.
        int answerBank;  // -1: no answer
        bool change;
        const char* err;
    };
    const Case cases[] = {
        {"one control changed", 3, true, "bank 4 not verified: 1 assignment differs from what was sent"},
        {"another bank", 6, false, "the dump that came is from bank 7, not bank 4"},
        {"no dump", -1, false, "bank 4 not verified: no dump arrived within 2 s"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Drops the hook of the case before. Without this the "no dump" case would still be
        // answered with the dump of bank 7.
        hooks = {};
        if (k.answerBank >= 0) {
            answerWithDump(k.answerBank, k.change ? std::function<void(SettingImage&)>([](SettingImage& image) {
                DeviceSetting s{};
                applySettingImage(s, image);
                // Knobs count from 0, so FIRST_KNOB + 3 is K4. Exactly one field changes, which is
                // what makes the expected text say "1 assignment differs".
                s.at(FIRST_KNOB + 3, 1).number = 7;  // K4 now sends volume
                image = settingImageOf(s);
            })
                                                  : std::function<void(SettingImage&)>());
        }
        // The timeout is also part of an expected message: the case without a dump waits it out
        // and reports "within 2 s".
        const CliRun r = run({"send", "live.syx", "--bank", "4", "--out", "korvo", "--verify", "--in", "korvo", "--timeout", "2"});
        EXPECT_EQ(r.status, CLI_FAILED);
        EXPECT_NE(r.err.find(k.err), std::string::npos) << r.err;
        // The reason goes to standard error, but the list of differing controls is a result and
        // goes to standard output.
        if (k.change) {
            EXPECT_NE(r.out.find("K4"), std::string::npos) << r.out;
        }
    }
    // The differing send is marked as such; the others stay unverified.
    const std::vector<HistoryEntry> h = history();
    // All three cases write into one history, oldest entry first. front() is therefore the send of
    // the first case, the changed control; that case must stay first in the table.
    ASSERT_FALSE(h.empty());
    EXPECT_EQ(h.front().verified, Verification::Differs);
}

TEST_F(CliVerify, HistoryListsFiltersAndExports) {
    answerWithDump(3);
    ASSERT_EQ(run({"send", "live.syx", "--bank", "4", "--out", "korvo", "--verify", "--in", "korvo"}).status, CLI_OK);
    Bytes other = buildSettingMessage(settingImageOf(DeviceSetting{}));
    write("zero.syx", other);
    // Without this the hook would answer the plain send to bank 2 with a dump of bank 4.
    hooks = {};
    ASSERT_EQ(run({"send", "zero.syx", "--bank", "2", "--out", "korvo"}).status, CLI_OK);

    CliRun r = run({"history"});
    ASSERT_EQ(r.status, CLI_OK) << r.err;
    std::istringstream lines(r.out);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        // getline yields no field after a trailing tab, so the check for 7 fields also fails when
        // the last column is empty.
        for (std::string x; std::getline(fields, x, '\t');) f.push_back(x);
        rows.push_back(f);
    }
    ASSERT_EQ(rows.size(), 2u) << r.out;
    for (const auto& f : rows) ASSERT_EQ(f.size(), 7u) << r.out;
    EXPECT_EQ(rows[0][1], "sent");
    EXPECT_EQ(rows[0][2], "4");
    EXPECT_EQ(rows[0][3], "yes");
    EXPECT_EQ(rows[0][5], "live.syx");
    EXPECT_EQ(rows[1][1], "sent");
    EXPECT_EQ(rows[1][2], "2");
    EXPECT_EQ(rows[1][3], "-");
    // The time itself varies from run to run, so only its length is compared: 25 characters, with
    // seconds and a numeric zone offset.
    EXPECT_EQ(rows[0][0].size(), std::string("2027-01-03T21:04:12+01:00").size()) << rows[0][0];

    r = run({"history", "--bank", "2"});
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    // The limit keeps the newest entries: of the two sends, zero.syx went last.
    r = run({"history", "--limit", "1"});
    EXPECT_NE(r.out.find("zero.syx"), std::string::npos) << r.out;

    // The seventh column is the name by which --export finds an entry.
    r = run({"history", "--export", rows[1][6], "-o", "back.syx"});
    ASSERT_EQ(r.status, CLI_OK) << r.err;
    const Bytes back = read("back.syx");
    // Compared from the payload on, past the 13 bytes before it. The bank, which send fills in, is
    // checked separately and counts from 0, so bank 2 is stored as 1.
    EXPECT_EQ(Bytes(back.begin() + 13, back.end()), Bytes(other.begin() + 13, other.end()));
    EXPECT_EQ(back[SETTING_BANK_OFFSET], 1) << "the message as it went to bank 2";

    struct Refusal {
        std::vector<std::string> args;
        int status;
    };
    // A name that matches no entry is a failure. The others are wrong as command lines: an export
    // without -o, a bank above 10, a limit below 1, an operand.
    const Refusal refusals[] = {
        {{"history", "--export", "../../etc/passwd", "-o", "x.syx"}, CLI_FAILED},
        {{"history", "--export", rows[0][6]}, CLI_USAGE},
        {{"history", "--bank", "11"}, CLI_USAGE},
        {{"history", "--limit", "0"}, CLI_USAGE},
        {{"history", "extra"}, CLI_USAGE},
    };
    for (const Refusal& k : refusals) EXPECT_EQ(run(k.args).status, k.status) << k.args[1];
}

}  // namespace
}  // namespace tonarix

namespace tonarix {
namespace {

class CliReceiveAll : public clitest::CliTransferTest {
protected:
    void SetUp() override {
        setenv("XDG_DATA_HOME", (dir.str() + "/data").c_str(), 1);
        std::filesystem::create_directory("backup");
        for (int b = 0; b < 10; ++b) {
            DeviceSetting s = startupDefaultSetting();
            // Gives every bank different content, so that no two dumps are alike.
            s.at(0, 1).number = static_cast<std::uint8_t>(b);
            const clitest::Bytes m = buildSettingMessage(settingImageOf(s), static_cast<std::uint8_t>(b));
            // The simulator stores the payload alone, without the 13 bytes before it and the byte
            // that closes the message.
            sim.setStoredPayload(b, clitest::Bytes(m.begin() + 13, m.end() - 1));
        }
    }
    // The instrument sends the dumps of these banks (0-9), one a millisecond apart.
    void sendDumps(const std::vector<int>& banks) {
        int k = 0;
        // The delay grows by 1 ms per dump, starting at 1 ms, so dumps come in the order of the
        // list, which the progress texts depend on.
        for (int b : banks) sim.sendSettingDumpWhenListening(b, std::chrono::milliseconds(++k));
    }
};

TEST_F(CliReceiveAll, TenBanksInAnyOrderEachIntoItsFile) {
    // Eleven dumps for ten banks. Index 9 comes first, hence "received bank 10" with 1-9 still
    // missing.
    sendDumps({9, 2, 2, 0, 1, 3, 4, 5, 6, 7, 8});  // out of order, bank 3 twice
    const clitest::CliRun r = run({"receive", "--all", "-o", "backup", "--in", "korvo", "--timeout", "5"});
    ASSERT_EQ(r.status, CLI_OK) << r.err;
    EXPECT_NE(r.out.find("received bank 10 into backup/bank10.syx (1 of 10; missing 1-9)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("received bank 3 again"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("(10 of 10)"), std::string::npos) << r.out;
    for (int b = 1; b <= 10; ++b) {
        const clitest::Bytes got = read("backup/bank" + std::to_string(b) + ".syx");
        ASSERT_EQ(got.size(), SETTING_MESSAGE_SIZE);
        // File names count banks from 1, the byte in the message from 0: bank10.syx holds 9.
        EXPECT_EQ(got[SETTING_BANK_OFFSET], b - 1);
    }
    // Every dump is in the history, the repeated one once.
    EXPECT_EQ(BankHistory(defaultHistoryFolder()).entries().size(), 10u);
}

TEST_F(CliReceiveAll, MissingBanksAreNamedAndOldBackupsAreNotReplaced) {
    // Banks 1 and 5, which leaves the gaps 2-4 and 6-10 when the timeout ends the wait.
    sendDumps({0, 4});
    clitest::CliRun r = run({"receive", "--all", "-o", "backup", "--in", "korvo", "--timeout", "1"});
    EXPECT_EQ(r.status, CLI_FAILED);
    EXPECT_NE(r.err.find("2 of 10 banks received, missing 2-4, 6-10"), std::string::npos) << r.err;

    // The same command again now meets bank1.syx and bank5.syx, which the incomplete first run
    // left in the folder.
    r = run({"receive", "--all", "-o", "backup", "--in", "korvo", "--timeout", "1"});
    EXPECT_EQ(r.status, CLI_FAILED);
    EXPECT_NE(r.err.find("already there; give --replace"), std::string::npos) << r.err;
    // --all needs a folder to write to, and --replace is accepted only together with --all.
    EXPECT_EQ(run({"receive", "--all", "--in", "korvo"}).status, CLI_USAGE);
    EXPECT_EQ(run({"receive", "--replace", "--in", "korvo"}).status, CLI_USAGE);
}

TEST(BankCollection, SaysWhichBanksAreMissing) {
    BankCollection c;
    EXPECT_EQ(c.missingText(), "1-10");
    // arrived() is true only for the first arrival of a bank from 1 to 10; a repeat and a number
    // out of range both give false.
    EXPECT_TRUE(c.arrived(5));
    EXPECT_FALSE(c.arrived(5));
    EXPECT_FALSE(c.arrived(11));
    c.arrived(1);
    c.arrived(10);
    // With 1, 5 and 10 in, the neighbouring gaps join into ranges: 2-4 and 6-9.
    EXPECT_EQ(c.missingText(), "2-4, 6-9");
    // Reports 1, 5 and 10 once more, which must not disturb the count.
    for (int b = 1; b <= 10; ++b) c.arrived(b);
    EXPECT_TRUE(c.complete());
    EXPECT_EQ(c.missingText(), "");
}

}  // namespace
}  // namespace tonarix
