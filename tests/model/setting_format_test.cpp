/*
 * Checks the way of a device setting from its controls to a 324-byte image, through 7-bit packing
 * into a 385-byte SysEx message, and on to a .syx file. Small cases compare against bytes written
 * out by hand, and the conversions are also run backwards to get the starting value again. The
 * refusal tests make bad input out of a good message or image. The file tests run in a temporary
 * working directory, because the library path is a relative one.
 */
#include "model/setting_format.h"
#include "model/regular_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "model/atomic_file.h"
#include "support/temp_dir.h"

using namespace tonarix;
using Bytes = std::vector<std::uint8_t>;

// Each group of up to seven bytes becomes one flag byte followed by the low seven bits of each
// byte. The first byte's high bit goes to flag bit 6, the seventh's to bit 0: 0x80 in first place
// gives flag 0x40, 0x87 in seventh place gives 0x01, and an eighth byte 0x88 opens a new group
// with flag 0x40 and data 8.
TEST(Packing, KnownBytes) {
    EXPECT_EQ(packSevenInEight(Bytes{0x80, 1, 2, 3, 4, 5, 6}), (Bytes{0x40, 0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(packSevenInEight(Bytes{0xFF, 0x7F}), (Bytes{0x40, 0x7F, 0x7F}));
    EXPECT_EQ(packSevenInEight(Bytes{1, 2, 3, 4, 5, 6, 0x87, 0x88}), (Bytes{0x01, 1, 2, 3, 4, 5, 6, 7, 0x40, 8}));
    EXPECT_EQ(packSevenInEight(Bytes{}), Bytes{});
    EXPECT_EQ(unpackEightInSeven(Bytes{0x40, 0, 1, 2, 3, 4, 5, 6}), (Bytes{0x80, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(unpackEightInSeven(Bytes{0x7F}), Bytes{}) << "a lone flag byte gives nothing";
    EXPECT_EQ(unpackEightInSeven(Bytes{0, 1, 2, 3, 4, 5, 6, 7, 0x40}), (Bytes{1, 2, 3, 4, 5, 6, 7}));
}

TEST(Packing, RoundTripsEverySizeAndSetsNoHighBit) {
    std::mt19937 rng(7);
    // The sizes lie on both sides of the group limits at 7 and 14, where a short last group begins
    // or ends. The fixed seed repeats the same data in each run.
    for (std::size_t n : {0u, 1u, 6u, 7u, 8u, 13u, 14u, 15u, 324u, 1000u, 7001u}) {
        Bytes data(n);
        for (auto& b : data) b = static_cast<std::uint8_t>(rng());
        const Bytes packed = packSevenInEight(data);
        EXPECT_EQ(packed.size(), packedSize(n)) << n;
        for (auto b : packed) ASSERT_LT(b, 0x80) << "packed bytes are SysEx data bytes";
        EXPECT_EQ(unpackEightInSeven(packed), data) << n;
    }
    // 324 bytes are 46 full groups of seven, packed into 368 bytes, and two more bytes that take
    // three: 371.
    EXPECT_EQ(packedSize(SETTING_IMAGE_SIZE), 371u);
}

TEST(SettingImageLayout, TablesOthersOrderAndChannelMinusOne) {
    DeviceSetting s = startupDefaultSetting();
    // An assignment takes four bytes: kind, channel minus one, number, reserved. F1's layer 2
    // follows its layer 1, so this one must land at 4 to 7 as 2, 15, 60, 9.
    s.buttons[0][1] = {KIND_NOTE, 16, 60, 9};
    const SettingImage img = settingImageOf(s);
    // F1 layer 1: Program, channel 1 stored as 0, number 1
    EXPECT_EQ((Bytes{img[0], img[1], img[2], img[3]}), (Bytes{0, 0, 1, 0}));
    EXPECT_EQ((Bytes{img[4], img[5], img[6], img[7]}), (Bytes{2, 15, 60, 9}));
    // K1 layer 1 at 72, S1 layer 2 at 168 + 4 (channel 17 stored as 16)
    EXPECT_EQ((Bytes{img[72], img[73], img[74]}), (Bytes{1, 0, 74}));
    // A table takes controls times three layers times four bytes: eight knobs fill 72 to 167, nine
    // sliders 168 to 275. The transport and the others have no layers, so from 276 on each control
    // has a single entry.
    EXPECT_EQ((Bytes{img[172], img[173], img[174]}), (Bytes{1, 16, 147}));
    // RTZ at 276; the others stored as Modulation, Pitch Bend, Pedal A, Pedal B, B.C, Touch
    EXPECT_EQ(img[278], 115);
    const int storedNumbers[] = {1, 172, 64, 11, 2, 173};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(img[300 + 4 * i + 2], storedNumbers[i]) << i;
    EXPECT_EQ(img[321], 16) << "Touch has no channel";

    DeviceSetting back;
    applySettingImage(back, img);
    EXPECT_EQ(back, s);
}

TEST(SettingMessage, HeaderBankAndEnd) {
    const SettingImage img = settingImageOf(startupDefaultSetting());
    const Bytes msg = buildSettingMessage(img);
    ASSERT_EQ(msg.size(), 385u);
    EXPECT_EQ(Bytes(msg.begin(), msg.begin() + 13),
              (Bytes{0xF0, 0x00, 0x20, 0x63, 0x00, 0x03, 0x00, 0x03, 0x00, 0x01, 0x00, 0x01, 0x00}));
    EXPECT_EQ(msg.back(), 0xF7);
    EXPECT_EQ(Bytes(msg.begin() + 13, msg.end() - 1), packSevenInEight(img.data(), img.size()));
    EXPECT_EQ(buildSettingMessage(img, 9)[9], 9);
    EXPECT_EQ(settingMessageProblem(msg), "");
    // A bank byte with bit 7 would end the message on the line: it is masked to 7 bits.
    const Bytes high = buildSettingMessage(img, 0x8A);
    EXPECT_EQ(high[9], 0x0A);
    EXPECT_EQ(settingMessageProblem(high), "");

    SettingImage out{};
    ASSERT_TRUE(settingImageFromMessage(msg, out));
    EXPECT_EQ(out, img);
}

TEST(SettingMessage, AnythingButACompleteMessageIsRefusedWithAReason) {
    const Bytes good = buildSettingMessage(settingImageOf(startupDefaultSetting()));
    auto with = [&](std::size_t at, std::uint8_t v) { Bytes b = good; b[at] = v; return b; };
    struct Case { const char* what; Bytes bytes; };
    const Case cases[] = {
        {"empty", {}},
        {"one byte", {0xF0}},
        {"header only", Bytes(good.begin(), good.begin() + 13)},
        {"header and F7 (14 bytes)", [&] { Bytes b(good.begin(), good.begin() + 13); b.push_back(0xF7); return b; }()},
        {"truncated", Bytes(good.begin(), good.end() - 1)},
        {"one byte short, F7 kept", [&] { Bytes b(good.begin(), good.end() - 2); b.push_back(0xF7); return b; }()},
        {"one byte too long", [&] { Bytes b = good; b.insert(b.end() - 1, 0); return b; }()},
        {"no F0", with(0, 0x00)},
        {"other manufacturer", with(3, 0x43)},
        {"firmware header type", with(7, 0x04)},
        {"no F7", with(384, 0x00)},
        {"status byte in the header", with(9, 0x80)},
        {"status byte at the first payload byte", with(13, 0x80)},
        {"end of message at the last payload byte", with(383, 0xF7)},
        {"curve message", Bytes{0xF0, 0x00, 0x20, 0x63, 0x00, 0x02, 0x00, 0x05, 0x01, 0x18, 0x00, 0x01, 0x29, 0xF7}},
    };
    for (const auto& c : cases) {
        EXPECT_NE(settingMessageProblem(c.bytes), "") << c.what;
        SettingImage out{};
        // The filler makes a write before the refusal visible: a decoded startup image would put
        // 0, the kind of F1's Program, in the first byte.
        out.fill(0xAA);
        EXPECT_FALSE(settingImageFromMessage(c.bytes, out)) << c.what;
        EXPECT_EQ(out[0], 0xAA) << c.what << ": a refused message leaves the image alone";
    }
    for (int bank = 0; bank < 128; ++bank) EXPECT_EQ(settingMessageProblem(with(9, std::uint8_t(bank))), "");
    EXPECT_EQ(settingMessageProblem(with(383, 0xF7)), "byte 383 is F7, which no setting message can carry");
    // Up to the message type: seven bytes are too few to have one, eight have it.
    EXPECT_EQ(settingMessageProblem(Bytes(good.begin(), good.begin() + 7)), "it is cut short after 7 bytes");
    EXPECT_EQ(settingMessageProblem(Bytes(good.begin(), good.begin() + 8)),
              "it has 8 bytes; a complete setting message has 385");
    // The manufacturer bytes are judged before the length: this message is also cut short, yet the
    // reason given is the absent 63.
    EXPECT_EQ(settingMessageProblem(Bytes{0xF0, 0x00, 0x20}),
              "it is not a Korvo message (the manufacturer bytes are not 00 20 63)");
}

// Channels are shown with two digits: 99 is the last one a setting can hold, whatever
// the control and layer.
TEST(SettingImageCheck, ChannelsUpTo99AreUsableAnd100IsNot) {
    struct Case { int control; int layer; };
    const Case controls[] = {{FIRST_KNOB, 1}, {FIRST_BUTTON + 2, 3}, {FIRST_SLIDER + 8, 2},
                             {FIRST_TRANSPORT, 1}, {FIRST_OTHER, 1}};
    for (const auto& c : controls) {
        // The image holds the channel minus one: 99 is stored as 98 and passes, while 100 is
        // stored as 99, and the reason must name that stored byte.
        for (const int channel : {1, 16, 99, 100, 128}) {
            DeviceSetting setting = startupDefaultSetting();
            setting.at(c.control, c.layer).channel = static_cast<std::uint8_t>(channel);
            const std::string problem = settingImageProblem(settingImageOf(setting));
            if (channel <= 99)
                EXPECT_EQ(problem, "") << "control " << c.control << " channel " << channel;
            else
                EXPECT_NE(problem.find("the channel byte " + std::to_string(channel - 1)), std::string::npos)
                    << "control " << c.control << " channel " << channel << ": " << problem;
        }
    }
}

TEST(SettingNames, LibraryPathOfAName) {
    EXPECT_EQ(syxPath("a.syx"), "Korvo//syx//a.syx");
}

class SettingFiles : public ::testing::Test {
protected:
    // The order of these two members matters: cwd is built from dir's path, so dir has to come
    // first, and since members are destroyed in reverse, cwd goes before the folder does.
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd{dir.path()};

    static Bytes read(const std::string& path) {
        Bytes b;
        // EXPECT and not ASSERT, because gtest's fatal checks return without a value and do not
        // compile in a function that returns Bytes.
        EXPECT_TRUE(readWholeFile(path, b)) << path;
        return b;
    }
};

TEST_F(SettingFiles, WriteSettingSyxCreatesTheFolderAndWritesTheMessage) {
    const SettingImage img = settingImageOf(startupDefaultSetting());
    ASSERT_TRUE(writeSettingSyx("live1", img));
    const Bytes file = read("Korvo//syx//live1.syx");
    EXPECT_EQ(file, buildSettingMessage(img));
    ASSERT_TRUE(writeSettingSyx("live1", img));
    EXPECT_EQ(read("Korvo/syx/live1.syx"), file) << "writing twice gives identical files";
    // A default-made directory_iterator is the end, so the distance counts the folder's entries:
    // only live1.syx after two writes.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("Korvo/syx"), {}), 1) << "no temporary left";
}

TEST_F(SettingFiles, WriteSettingSyxRefusesBadInputAndKeepsTheOldFile) {
    const SettingImage img = settingImageOf(startupDefaultSetting());
    ASSERT_TRUE(writeSettingSyx("keep", img));
    const Bytes before = read("Korvo/syx/keep.syx");

    const Bytes shortImage(100, 0);
    auto r = writeSettingSyx("keep", shortImage.data(), shortImage.size());
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("100 bytes"), std::string::npos) << r.error;
    // Taken from Korvo/syx, this name would climb to Korvo/keep.syx, which is why that path is
    // looked for next.
    r = writeSettingSyx("../keep", img);
    EXPECT_FALSE(r);
    EXPECT_FALSE(std::filesystem::exists("Korvo/keep.syx"));

    // a folder where the file should go makes the write fail; nothing else changes
    std::filesystem::create_directories("Korvo/syx/blocked.syx");
    EXPECT_FALSE(writeSettingSyx("blocked", img));
    EXPECT_EQ(read("Korvo/syx/keep.syx"), before);
}
