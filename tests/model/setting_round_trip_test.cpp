// Whatever setting file the editor takes, it saves back as it was: the same bytes but for
// the bank byte, which Save writes as 01. Run over every committed fuzz input that is a
// setting file, plus files made to hold bytes the editor does not show.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "model/atomic_file.h"
#include "model/regular_file.h"
#include "model/setting_editor.h"
#include "model/file_kind.h"
#include "model/setting_format.h"
#include "support/plain_value_field.h"
#include "support/temp_dir.h"

using namespace tonarix;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

struct Editor {
    std::array<testsupport::PlainValueField, CONTROL_COUNT> fields;
    SettingEditor editor;
    static SettingEditor::Fields pointers(std::array<testsupport::PlainValueField, CONTROL_COUNT>& f) {
        SettingEditor::Fields p{};
        for (int i = 0; i < CONTROL_COUNT; ++i) p[i] = &f[i];
        return p;
    }
    explicit Editor(int layer) : editor(pointers(fields)) {
        editor.startUp();
        editor.switchLayer(layer);
    }
};

// Loads the bytes as a library file with the editor on each layer, saves them and
// compares; false (with a trace) when the editor refused them.
bool roundTrips(const Bytes& file, const std::string& what) {
    SCOPED_TRACE(what);
    fs::create_directories("Korvo/syx");
    {
        std::vector<std::uint8_t> copy = file;
        EXPECT_TRUE(writeFileAtomically("Korvo/syx/in.syx", copy));
    }
    const SettingFileVerdict verdict = judgeSettingFile(file);
    bool taken = false;
    for (int layer = 1; layer <= LAYER_COUNT; ++layer) {
        Editor e(layer);
        const FileResult loaded = e.editor.loadSettingSyx("in.syx");
        EXPECT_EQ(loaded.ok, verdict.usable()) << loaded.error;
        if (!loaded) continue;
        taken = true;
        EXPECT_TRUE(e.editor.saveSetting("back"));
        Bytes saved;
        EXPECT_TRUE(readWholeFile("Korvo/syx/back.syx", saved));
        // The file's setting message as it stands, real-time bytes and other messages left out.
        Bytes expected = verdict.form == SettingFileForm::RawImage ? buildSettingMessage(verdict.image)
                                                                   : buildSettingMessage(verdict.image, verdict.header);
        expected[SETTING_BANK_OFFSET] = FILE_BANK_BYTE;
        EXPECT_EQ(saved, expected) << "layer " << layer;
    }
    return taken;
}

}  // namespace

TEST(SettingRoundTrip, EverySettingFileOfTheFuzzCorpusSavesBackAsItWas) {
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd(dir.path());
    int taken = 0;
    for (const char* target : {"setting_file", "cli"}) {
        const fs::path corpus = fs::path(TONARIX_SOURCE_DIR) / "fuzz/corpus" / target;
        ASSERT_TRUE(fs::is_directory(corpus)) << corpus;
        for (const auto& entry : fs::directory_iterator(corpus)) {
            Bytes file;
            ASSERT_TRUE(readWholeFile(entry.path().string(), file));
            // The cli target's first byte picks the file's name; the rest is the file.
            if (std::string(target) == "cli" && !file.empty()) file.erase(file.begin());
            if (roundTrips(file, entry.path().string())) ++taken;
        }
    }
    EXPECT_GE(taken, 6) << "the corpus holds settings the editor takes";
}

TEST(SettingRoundTrip, BytesTheEditorDoesNotShowAreKept) {
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd(dir.path());
    DeviceSetting s = startupDefaultSetting();
    s.knobs[3][2] = {0x7F, 5, 6, 0xAB};
    s.sliders[0][0].kind = 0;
    s.transport[4] = {2, 17, 200, 1};
    s.others[OTHER_PEDAL_B].reserved = 0x80;
    s.buttons[5][1] = {KIND_NOTE, 0, 250, 9};  // channel byte FF, a "note" beyond 127
    const SettingImage image = settingImageOf(s);
    EXPECT_TRUE(roundTrips(buildSettingMessage(image, 6), "message"));
    EXPECT_TRUE(roundTrips(Bytes(image.begin(), image.end()), "raw image"));
}

// A button's note shows as its name; the names of A and A# begin with the letter A, the
// first of the note letters, and stay notes through a load and a save on every layer.
TEST(SettingRoundTrip, ButtonNotesNamedAStayNotes) {
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd(dir.path());
    DeviceSetting s = startupDefaultSetting();
    for (int layer = 1; layer <= LAYER_COUNT; ++layer) {
        s.buttons[0][layer - 1] = {KIND_NOTE, 0, 9, 0};
        s.buttons[1][layer - 1] = {KIND_NOTE, 3, 70, 0};   // A#3
        s.buttons[2][layer - 1] = {KIND_NOTE, 15, 127, 0}; // G8, the last
        s.buttons[3][layer - 1] = {KIND_NOTE, 1, 0, 0};    // C-2, the first
    }
    EXPECT_TRUE(roundTrips(buildSettingMessage(settingImageOf(s)), "notes on buttons"));
}

// The header bytes the editor does not read come back as they were, and only with the
// file they came from: a raw image or the defaults are saved with the usual header.
TEST(SettingRoundTrip, HeaderBytesTheEditorDoesNotReadAreKept) {
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd(dir.path());
    const SettingImage image = settingImageOf(startupDefaultSetting());
    Bytes file = buildSettingMessage(image, 4);
    for (std::size_t at : {4, 5, 6, 8, 10, 11, 12}) file[at] = static_cast<std::uint8_t>(0x40 + at);
    EXPECT_TRUE(roundTrips(file, "unusual header"));

    const auto saved = [](Editor& e) {
        EXPECT_TRUE(e.editor.saveSetting("back"));
        Bytes bytes;
        EXPECT_TRUE(readWholeFile("Korvo/syx/back.syx", bytes));
        return bytes;
    };
    Editor e(1);
    ASSERT_TRUE(e.editor.loadSettingSyx("in.syx"));  // the unusual file, left by roundTrips
    ASSERT_TRUE(writeFileAtomically("Korvo/syx/raw", Bytes(image.begin(), image.end())));
    ASSERT_TRUE(e.editor.loadSettingSyx("raw"));
    EXPECT_EQ(saved(e), buildSettingMessage(image));
    Editor fresh(1);
    EXPECT_EQ(saved(fresh), buildSettingMessage(settingImageOf(startupDefaultSetting())));
}
