/*
 * Runs BankHistory on real folders and checks what its callers rely on: a recorded message can be
 * listed, read back and marked as verified, and the oldest ones give way once a limit is passed.
 * record() keeps a message as a .syx file beside index.tsv, and entries() rebuilds that index from
 * the files when it is damaged or lost. Ids tie the calls together: record() hands one out,
 * markVerified() and messageOf() take it. Problems come back as text, with an empty string for
 * success.
 */
#include "model/bank_history.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "model/device_setting.h"
#include "model/setting_format.h"
#include "support/temp_dir.h"

using namespace tonarix;
namespace fs = std::filesystem;

namespace {

// Banks count from 1 here but from 0 in the header, so bank 4 is sent as 3. A different k1Number
// gives different message bytes, which lets a test tell its messages apart.
std::vector<std::uint8_t> messageFor(int bank, int k1Number) {
    DeviceSetting s = startupDefaultSetting();
    s.at(0, 1).number = static_cast<std::uint8_t>(k1Number);
    return buildSettingMessage(settingImageOf(s), settingHeader(static_cast<std::uint8_t>(bank - 1)));
}

// Counts by extension, so index.tsv in the same folder does not add to the number.
std::size_t filesIn(const fs::path& dir) {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir)) n += e.path().extension() == ".syx";
    return n;
}

}  // namespace

TEST(BankHistory, KeepsSendsAndDumpsWithTheirPortAndFile) {
    testsupport::TempDir dir;
    BankHistory h(dir.str() + "/history");
    std::string sentId;
    ASSERT_EQ(h.record(HistoryDirection::Sent, 4, messageFor(4, 10), "Korvo\tMIDI 1", "bank4.syx", &sentId), "");
    ASSERT_EQ(h.record(HistoryDirection::Received, 7, messageFor(7, 11), "Korvo MIDI 1", ""), "");
    ASSERT_EQ(h.markVerified(sentId, true), "");

    const std::vector<HistoryEntry> all = h.entries();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].id, sentId);
    EXPECT_EQ(all[0].direction, HistoryDirection::Sent);
    EXPECT_EQ(all[0].bank, 4);
    EXPECT_EQ(all[0].port, "Korvo\tMIDI 1");  // a tab in a port name survives the index
    EXPECT_EQ(all[0].file, "bank4.syx");
    EXPECT_EQ(all[0].verified, Verification::Verified);
    EXPECT_EQ(all[1].direction, HistoryDirection::Received);
    // Strictly less, although both records can fall within one millisecond: entries made in quick
    // succession still need distinct, rising times.
    EXPECT_LT(all[0].timeMs, all[1].timeMs);
    EXPECT_EQ(h.messageOf(sentId), messageFor(4, 10));
    // The files sort by time in a file manager: the name begins with the UTC time.
    EXPECT_LT(all[0].id, all[1].id);

    const std::vector<HistoryEntry> banks = h.latestPerBank();
    // The index is the bank less one: bank 4 is at 3 and bank 7 at 6. A bank without any entry has
    // an empty id.
    EXPECT_EQ(banks[3].id, sentId);
    EXPECT_EQ(banks[6].bank, 7);
    EXPECT_EQ(banks[0].id, "");
}

TEST(BankHistory, TheSameMessageTwiceInARowIsKeptOnce) {
    testsupport::TempDir dir;
    BankHistory h(dir.str());
    std::string a, b, c;
    h.record(HistoryDirection::Sent, 2, messageFor(2, 5), "p", "x.syx", &a);
    // A repeat adds nothing and hands back the id of the entry already there, so the caller still
    // gets an id it can use.
    h.record(HistoryDirection::Sent, 2, messageFor(2, 5), "p", "x.syx", &b);
    EXPECT_EQ(a, b);
    h.record(HistoryDirection::Sent, 2, messageFor(2, 6), "p", "x.syx", &c);
    EXPECT_NE(a, c);
    EXPECT_EQ(h.entries().size(), 2u);
}

TEST(BankHistory, TheOldestGoBeyondTheLimits) {
    testsupport::TempDir dir;
    // The byte limit of 1 MiB is far above five messages, so only the count can push entries out.
    BankHistory byCount(dir.str() + "/a", HistoryLimits{3, 1 << 20});
    for (int i = 0; i < 5; ++i) byCount.record(HistoryDirection::Sent, 1, messageFor(1, i), "p", "f");
    std::vector<HistoryEntry> left = byCount.entries();
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(filesIn(dir.path() / "a"), 3u);
    // Numbers 0 to 4 were recorded and three are left, so the oldest survivor is number 2.
    EXPECT_EQ(byCount.messageOf(left[0].id), messageFor(1, 2));

    // 385 bytes a message: 1000 bytes hold two.
    BankHistory bySize(dir.str() + "/b", HistoryLimits{100, 1000});
    for (int i = 0; i < 4; ++i) bySize.record(HistoryDirection::Received, 3, messageFor(3, i), "p", "");
    // Two messages take 770 bytes; a third would make 1155 and pass the limit, while the count
    // limit of 100 is never reached.
    EXPECT_EQ(bySize.entries().size(), 2u);
}

TEST(BankHistory, ADamagedOrLostIndexIsRebuiltFromTheFiles) {
    testsupport::TempDir dir;
    BankHistory h(dir.str());
    std::string id;
    h.record(HistoryDirection::Sent, 9, messageFor(9, 1), "port", "f.syx", &id);
    h.record(HistoryDirection::Received, 10, messageFor(10, 2), "port", "");
    {
        // The inner block closes the stream, so the damage is on disk before entries() reads it.
        // The second line has a real id but an unreadable time: a known id alone does not make a
        // line valid.
        std::ofstream damage(dir.path() / "index.tsv", std::ios::trunc);
        damage << "garbage\x01\n" << id << "\tnot-a-time\n";
    }
    // Something the user put there, and a writer's temporary file, are no entries.
    std::ofstream(dir.path() / "notes.syx") << "x";
    std::ofstream(dir.path() / ".tonarix-abc123") << "x";
    std::vector<HistoryEntry> all = h.entries();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].bank, 9);
    EXPECT_EQ(all[0].port, "");  // what only the index knew is gone; the entries stay
    EXPECT_EQ(all[1].direction, HistoryDirection::Received);

    fs::remove(dir.path() / "index.tsv");
    // With the index gone as well, the files alone decide what is listed, so the entry whose file
    // was removed must not come back.
    fs::remove(dir.path() / (id + ".syx"));
    all = h.entries();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].bank, 10);
    std::ifstream index(dir.path() / "index.tsv");
    EXPECT_TRUE(index.good()) << "the rebuilt index is written back";
}

TEST(BankHistory, NamesThatAreNoEntriesAreRefused) {
    testsupport::TempDir dir;
    BankHistory h(dir.str());
    std::string problem;
    EXPECT_TRUE(h.messageOf("../../etc/passwd", &problem).empty());
    EXPECT_NE(problem, "");
    problem.clear();
    // Starts like a genuine id, so checking only the beginning would let it through; the whole
    // name has to fit.
    EXPECT_TRUE(h.messageOf("20270103T210412.345Z-sent-bank04-p1-1/../x", &problem).empty());
    EXPECT_NE(problem, "");
}

TEST(BankHistory, AnUnwritableFolderIsReportedNotThrown) {
    testsupport::TempDir dir;
    // A plain file stands where a parent folder is needed, so creating the history folder fails
    // whatever rights the user running the test has.
    std::ofstream(dir.path() / "file") << "x";
    BankHistory h(dir.str() + "/file/history");
    const std::string problem = h.record(HistoryDirection::Sent, 1, messageFor(1, 1), "p", "f");
    EXPECT_NE(problem.find("cannot be written"), std::string::npos) << problem;
}

TEST(BankHistory, TwoWritersAtOnceLoseNoEntry) {
    testsupport::TempDir dir;
    const std::string folder = dir.str() + "/h";
    constexpr int PER_WRITER = 25;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // Both processes run the loop below, the child with numbers 0 to 24 and the parent with 50 to
    // 74. No message equals another, so none is dropped as a repeat and all 50 must be found.
    const int firstNumber = child == 0 ? 0 : 50;
    BankHistory h(folder);
    for (int i = 0; i < PER_WRITER; ++i)
        h.record(HistoryDirection::Sent, child == 0 ? 1 : 2, messageFor(1, firstNumber + i), "p", "f");
    // _exit runs no destructors or exit handlers: the child must leave the shared temporary
    // folder, and the rest of the test run, to the parent.
    if (child == 0) _exit(0);
    int status = 0;
    // Counting before the child has ended could miss entries it is still writing.
    waitpid(child, &status, 0);
    EXPECT_EQ(h.entries().size(), std::size_t(2 * PER_WRITER));
    std::ifstream index(folder + "/index.tsv");
    std::size_t lines = 0;
    for (std::string line; std::getline(index, line);) ++lines;
    EXPECT_EQ(lines, std::size_t(2 * PER_WRITER));
}

TEST(BankHistory, FolderAndLimitsFollowTheEnvironment) {
    testsupport::TempDir dir;
    const char* oldData = std::getenv("XDG_DATA_HOME");
    // Copied into strings at once, because a later setenv may invalidate the pointer that getenv
    // returned.
    const std::string keepData = oldData ? oldData : "";
    const std::string keepConfig = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    const std::string keepHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("XDG_DATA_HOME", dir.str().c_str(), 1);
    EXPECT_EQ(defaultHistoryFolder(), dir.str() + "/tonarix/history");
    setenv("XDG_DATA_HOME", "relative/path", 1);  // ignored, as the XDG rules say
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(defaultHistoryFolder(), "/home/someone/.local/share/tonarix/history");

    setenv("XDG_CONFIG_HOME", dir.str().c_str(), 1);
    fs::create_directories(dir.path() / "tonarix");
    std::ofstream(dir.path() / "tonarix" / "history.conf") << "entries = 50\nmegabytes=x\n";
    // Spaces around the equals sign are accepted. The value that is not a number leaves the
    // default for bytes in place and does not spoil the valid line before it.
    const HistoryLimits limits = configuredHistoryLimits();
    EXPECT_EQ(limits.entries, 50u);
    EXPECT_EQ(limits.bytes, HistoryLimits{}.bytes);

    setenv("XDG_DATA_HOME", keepData.c_str(), 1);
    setenv("XDG_CONFIG_HOME", keepConfig.c_str(), 1);
    setenv("HOME", keepHome.c_str(), 1);
}
