// The one verdict on what a file is: the bytes first, then the name, then the bytes once
// more; real-time bytes skipped wherever they stand. Import, check, Load and Send agree on
// it (tests/app/library_exchange_test.cpp runs them side by side); this is the rule itself.
#include "model/file_kind.h"

#include <gtest/gtest.h>

#include <array>

#include "model/curve_file_format.h"
#include "model/setting_editor.h"
#include "model/size_caps.h"
#include "model/sysex.h"
#include "support/plain_value_field.h"
#include "support/temp_dir.h"
#include "model/atomic_file.h"

using namespace tonarix;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

SettingImage defaults() { return settingImageOf(startupDefaultSetting()); }
Bytes message(std::uint8_t bank = FILE_BANK_BYTE) { return buildSettingMessage(defaults(), bank); }
Bytes raw() {
    const SettingImage i = defaults();
    return Bytes(i.begin(), i.end());
}
Bytes curve() {
    ResponseTable table{};
    CurveKeyPoints points{};
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<int>(i);
    for (std::size_t i = 0; i < points.keyX.size(); ++i) points.keyX[i] = points.keyY[i] = static_cast<int>(i * 20);
    return encodeCurveFile(table, points);
}
Bytes cut(Bytes b, std::size_t n) {
    b.resize(n);
    return b;
}
Bytes inserted(Bytes b, std::size_t at, std::uint8_t byte) {
    b.insert(b.begin() + static_cast<long>(at), byte);
    return b;
}
const Bytes kForeign = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0xF7};

const char* kindName(FileKind k) {
    switch (k) {
        case FileKind::Setting: return "setting";
        case FileKind::Curve: return "curve";
        case FileKind::Firmware: return "firmware";
        case FileKind::Unknown: break;
    }
    return "unknown";
}

}  // namespace

TEST(FileKind, BytesFirstThenTheName) {
    const struct {
        const char* name;
        Bytes bytes;
        const char* kind;
        bool usable;
        const char* text;  // fileKindText, or the start of the problem when refused
    } cases[] = {
        // The content tells, whatever the name.
        {"a.syx", message(), "setting", true, "setting message for bank 2"},
        {"a.crv", message(3), "setting", true, "setting message for bank 4"},
        {"a.bin", message(), "setting", true, "setting message for bank 2"},
        {"curve.syx", curve(), "curve", true, "curve file"},
        {"curve", curve(), "curve", true, "curve file"},
        {"backup.syx", message(0) + message(1) + message(9), "setting", true, "3 setting messages (banks 1, 2, 10)"},
        {"odd-banks.syx", message(0) + message(0x40), "setting", true, "2 setting messages (banks 1, byte 64)"},
        {"beside.syx", kForeign + message(), "setting", true, "setting message for bank 2 and 1 other message"},
        // Then the name.
        {"fw.bin", Bytes{1, 2, 3}, "firmware", true, "firmware image"},
        {"raw.bin", raw(), "firmware", true, "firmware image"},  // any bytes can be an image
        {"f0.bin", Bytes{0xF0, 0x01}, "firmware", true, "firmware image"},
        {"empty.bin", {}, "firmware", false, "it is empty"},
        {"raw.crv", raw(), "curve", false, "a curve file has 568 bytes, this one has 324"},
        {"raw.syx", raw(), "setting", true, "raw setting image"},
        {"empty.syx", {}, "setting", false, "the file is empty"},
        {"foreign.syx", kForeign, "setting", false, "it is not a Korvo message"},
        {"cut.syx", cut(message(), 384), "setting", false, "it has 384 bytes"},
        {"noise.syx", message() + Bytes{0x12}, "setting", false, "byte 385 lies outside any system exclusive message"},
        // Then the bytes once more, without a telling name.
        {"pelra", message(4), "setting", true, "setting message for bank 5"},
        {"image", raw(), "setting", true, "raw setting image"},
        {"", message(), "setting", true, "setting message for bank 2"},
        {"notes.txt", Bytes{'h', 'i'}, "unknown", false, "it is neither a setting message, a raw setting image"},
        {"zero", {}, "unknown", false, "the file is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FileVerdict v = judgeFile(c.bytes, c.name);
        EXPECT_STREQ(kindName(v.kind), c.kind);
        EXPECT_EQ(v.usable(), c.usable) << v.problem;
        if (c.usable)
            EXPECT_EQ(fileKindText(v), c.text);
        else
            EXPECT_EQ(v.problem.rfind(c.text, 0), 0u) << v.problem;
    }
}

// A clock or active sensing recorded in a file counts for nothing, as on the line: the
// setting is the one without them, and it is written back without them.
TEST(FileKind, RealTimeBytesAreSkippedWhereverTheyStand) {
    const Bytes clean = message();
    for (const std::size_t at : {std::size_t{0}, std::size_t{1}, std::size_t{9}, std::size_t{13}, std::size_t{200},
                                 std::size_t{384}, std::size_t{385}}) {
        for (const std::uint8_t rt : {std::uint8_t{0xF8}, std::uint8_t{0xFA}, std::uint8_t{0xFE}, std::uint8_t{0xFF}}) {
            SCOPED_TRACE(std::to_string(at) + " " + std::to_string(rt));
            const Bytes file = inserted(clean, at, rt);
            const SettingFileVerdict v = judgeSettingFile(file, "clock.syx");
            ASSERT_TRUE(v.usable()) << v.problem;
            EXPECT_EQ(v.image, defaults());
            EXPECT_EQ(buildSettingMessage(v.image, v.header), clean);
            EXPECT_EQ(settingMessageProblem(file), "");
        }
    }
    // Any other status byte still cuts the message short, and says where it stands.
    const Bytes noted = inserted(clean, 200, 0x90);
    EXPECT_EQ(settingMessageProblem(noted), "it has 386 bytes; a complete setting message has 385");
    Bytes replaced = inserted(clean, 100, 0xF8);
    replaced[201] = 0x90;
    EXPECT_EQ(settingMessageProblem(replaced), "byte 201 is 90, which no setting message can carry");
    // The framing rule itself.
    std::vector<SysExMessage> messages;
    EXPECT_EQ(splitSysExMessages(Bytes{0xF8, 0xF0, 0x01, 0xFE, 0x02, 0xF7, 0xFF}, messages), "");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].offset, 1u);
    EXPECT_EQ(messages[0].bytes, (Bytes{0xF0, 0x01, 0x02, 0xF7}));
    messages.clear();
    EXPECT_EQ(splitSysExMessages(Bytes{0xF0, 0x01, 0x90, 0xF7}, messages),
              "the message at byte 0 is cut short (it does not end with F7)");
    EXPECT_EQ(splitSysExMessages(Bytes{0xF0, 0xF7, 0x05}, messages), "byte 2 lies outside any system exclusive message");
    EXPECT_TRUE(isKorvoMessage(message()));
    EXPECT_FALSE(isKorvoMessage(kForeign));
    EXPECT_FALSE(isKorvoMessage(Bytes{0xF0, 0x00, 0x20}));
    EXPECT_FALSE(isKorvoMessage(Bytes{0x00, 0x00, 0x20, 0x63})) << "a message begins with F0";
}

// A firmware image is told by its name and judged by its size: the largest one fills every
// block a transfer can count, one byte more needs a block too many.
TEST(FileKind, TheLargestFirmwareImageFillsTheLastBlock) {
    EXPECT_EQ(firmwareImageProblem(1), "");
    EXPECT_EQ(firmwareImageProblem(MAX_FIRMWARE_FILE_SIZE), "");
    EXPECT_EQ(firmwareImageProblem(MAX_FIRMWARE_FILE_SIZE + 1), "it is too large to send (16384 blocks, at most 16383)");
    EXPECT_EQ(firmwareImageProblem(0), "it is empty");
}

// Load takes one setting a file; what it refuses it explains in the words of the verdict.
TEST(FileKind, LoadTakesOneSettingAndSaysWhatElseAFileIs) {
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd(dir.path());
    std::array<testsupport::PlainValueField, CONTROL_COUNT> fields;
    SettingEditor::Fields f{};
    for (std::size_t i = 0; i < fields.size(); ++i) f[i] = &fields[i];
    SettingEditor editor(f);
    editor.startUp();
    const struct {
        const char* name;
        Bytes bytes;
        const char* refusal;  // "" when Load takes it
    } cases[] = {
        {"one.syx", message(), ""},
        {"clock.syx", inserted(message(), 50, 0xF8), ""},
        {"beside.syx", kForeign + message() + kForeign, ""},
        {"backup.syx", message(0) + message(1),
         "it holds 2 settings (a backup of several banks); Import makes a setting file of each"},
        {"curve.syx", curve(), "it is a curve file, not a setting"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFileAtomically(c.name, c.bytes));
        const FileResult r = editor.loadSettingFile(c.name);
        EXPECT_EQ(r.ok, *c.refusal == '\0') << r.error;
        if (*c.refusal) {
            EXPECT_NE(r.error.find(c.refusal), std::string::npos) << r.error;
        }
    }
}
