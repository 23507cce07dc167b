/*
 * Tests the editor that keeps a device setting and shows one layer of it in value fields. Edits
 * arrive through assign, through wheel reports or as a whole setting, and stay with the layer on
 * show until a layer switch, a store or a save writes them to the stored setting. That is why the
 * tests tell setting(), the stored state, from workingSetting(), which includes the edits. The
 * fixture's tests run on two kinds of field, the file tests work inside a temporary directory, and
 * the last test wires real wheel callbacks to the editor.
 */
#include "model/setting_editor.h"
#include "model/regular_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "model/atomic_file.h"
#include "model/name_tables.h"
#include "model/sent_message.h"
#include "support/plain_value_field.h"
#include "support/temp_dir.h"
#include "widgets/value_field_core.h"

using namespace tonarix;
using testsupport::PlainValueField;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Controls share one running numbering, in which each group has its first number and a member is
// an offset from it, so K4 is FIRST_KNOB + 3.
constexpr int K1 = FIRST_KNOB, K4 = FIRST_KNOB + 3, F1 = FIRST_BUTTON, F2 = FIRST_BUTTON + 1,
              S1 = FIRST_SLIDER, RTZ = FIRST_TRANSPORT, PB = FIRST_OTHER + OTHER_PITCH_BEND,
              TOUCH = FIRST_OTHER + OTHER_TOUCH, PEDAL_A = FIRST_OTHER + OTHER_PEDAL_A;

// The editor runs on the test double and on the value field's own core alike.
enum class FieldKind { Plain, Core };
// GoogleTest finds this function by argument-dependent lookup when it prints the parameter, so it
// has to stay in the namespace of the enum.
void PrintTo(FieldKind kind, std::ostream* os) { *os << (kind == FieldKind::Plain ? "plain fields" : "value field cores"); }

// Counts the texts shown, to prove that a refused load touches no field.
class CountingField : public ValueField {
public:
    // Picks the field that does the work. The overrides below hand their calls on to it, so the
    // editor meets the behaviour of the chosen kind.
    explicit CountingField(FieldKind kind) {
        if (kind == FieldKind::Plain)
            inner_ = std::make_unique<PlainValueField>();
        else
            inner_ = std::make_unique<ValueFieldCore>();
    }
    std::string text() const override { return inner_->text(); }
    void clearField() override { inner_->clearField(); }
    int mode() const override { return inner_->mode(); }
    void setMode(int mode) override { inner_->setMode(mode); }
    int noteNumber() const override { return inner_->noteNumber(); }
    void setNoteNumber(int note) override { inner_->setNoteNumber(note); }
    void setDisplayValue(const std::string& text) override {
        // Counts calls, not changes: writing the same text again also raises it. Clearing the
        // field or setting its mode or note does not.
        ++displays;
        inner_->setDisplayValue(text);
    }
    int displays = 0;

private:
    std::unique_ptr<ValueField> inner_;
};

class EditorTest : public ::testing::TestWithParam<FieldKind> {
protected:
    // Must be declared before the editor, which takes plain pointers to these fields. Members are
    // destroyed in reverse order, so the fields outlive the editor.
    std::vector<std::unique_ptr<CountingField>> fields = [] {
        std::vector<std::unique_ptr<CountingField>> out;
        for (int i = 0; i < CONTROL_COUNT; ++i) out.push_back(std::make_unique<CountingField>(GetParam()));
        return out;
    }();
    // The position in the array is the control number, the same index that assign and the wheel
    // reports use.
    SettingEditor ed{[this] {
        SettingEditor::Fields f{};
        for (int i = 0; i < CONTROL_COUNT; ++i) f[i] = fields[i].get();
        return f;
    }()};

    // Puts the start-up defaults into the fields with layer 1 on show, the state that the tests
    // below start from.
    void SetUp() override { ed.startUp(); }

    CountingField& field(int control) { return *fields[control]; }
    // What the user reads: the text without prompt characters.
    std::string shown(int control) const {
        std::string out;
        for (char c : fields[control]->text())
            if (c != PlainValueField::PROMPT) out += c;
        return out;
    }
    int mode(int control) const { return fields[control]->mode(); }
    // What a drop from the data list does: the control takes the assignment.
    void drop(int control, AssignKind kind, int channel, int number) {
        // ASSERT_TRUE needs a void function and on failure leaves drop alone, so the calling test
        // runs on with the failure recorded.
        ASSERT_TRUE(ed.assign(control, kind, channel, number));
    }
    // The working setting with a change made as a loaded file would bring it.
    void load(const std::function<void(DeviceSetting&)>& change, int layer = 1) {
        // Starts from the working setting, so edits that were not stored yet become part of what
        // is loaded. Layer 1 is asked for unless the caller names another.
        DeviceSetting s = ed.workingSetting();
        change(s);
        ed.showSetting(s, layer);
    }
};

}  // namespace

TEST_P(EditorTest, StartUpShowsLayerOneDefaults) {
    EXPECT_EQ(ed.currentLayer(), 1);
    struct Case { int control; const char* text; int mode; };
    // A field reads channel/number: two digits and three, with "--" where the assignment has no
    // channel, as for Touch. Programs show their list number, which starts at 001.
    const Case cases[] = {
        {K1, "01/074", MODE_CONTROLLER},   {FIRST_KNOB + 7, "01/093", MODE_CONTROLLER},
        {F1, "01/001", MODE_PROGRAM},      {FIRST_BUTTON + 5, "01/062", MODE_PROGRAM},
        {S1, "01/007", MODE_CONTROLLER},   {FIRST_SLIDER + 7, "01/000", MODE_CONTROLLER},
        {RTZ, "01/115", MODE_CONTROLLER},  {PB, "01/172", MODE_CONTROLLER},
        {PEDAL_A, "01/064", MODE_CONTROLLER}, {TOUCH, "--/173", MODE_CONTROLLER},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown(c.control), c.text) << controlInfo(c.control).label;
        EXPECT_EQ(mode(c.control), c.mode) << controlInfo(c.control).label;
    }
    EXPECT_EQ(ed.shown(K1), (Assignment{KIND_CONTROLLER, 1, 74, 0}));
    EXPECT_EQ(ed.shown(F1), (Assignment{KIND_PROGRAM, 1, 1, 0}));
    EXPECT_EQ(ed.shown(TOUCH), (Assignment{KIND_CONTROLLER, CHANNEL_NONE, 173, 0}));
    // With nothing edited yet, the stored and the working setting must agree.
    EXPECT_EQ(ed.setting(), startupDefaultSetting());
    EXPECT_EQ(ed.workingSetting(), startupDefaultSetting());
}

TEST_P(EditorTest, AllLayerResetEndsOnLayerThreeAndRestoresTransportAndOthers) {
    // Transport and others are changed in two ways, by a loaded setting here and by an unstored
    // drop on RTZ below. The full reset has to undo both.
    load([](DeviceSetting& s) {
        s.transport[0].number = 5;
        s.others[OTHER_TOUCH] = {KIND_CONTROLLER, 4, 9, 0};
    });
    drop(RTZ, KIND_CONTROLLER, 3, 20);

    // Choice 4 resets the three layers together with transport and others. The return value is the
    // layer now on show, which is 3.
    EXPECT_EQ(ed.resetToDefault(4), 3);
    EXPECT_EQ(ed.currentLayer(), 3);
    EXPECT_EQ(shown(K1), "09/010");
    EXPECT_EQ(shown(FIRST_KNOB + 7), "16/010");
    EXPECT_EQ(shown(S1), "--/147");
    EXPECT_EQ(shown(F1), "01/056");
    EXPECT_EQ(mode(F1), MODE_CONTROLLER);
    EXPECT_EQ(shown(RTZ), "01/115");
    EXPECT_EQ(shown(TOUCH), "--/173");
    EXPECT_EQ(ed.setting(), startupDefaultSetting());
    EXPECT_EQ(ed.workingSetting(), startupDefaultSetting());
}

TEST_P(EditorTest, LayerTwoDefaultLeavesTransportAndOthers) {
    load([](DeviceSetting& s) {
        s.transport[1] = {KIND_CONTROLLER, 5, 33, 0};
        s.knobs[0][2].number = 99;
    });
    // Choices 1 to 3 reset one layer and bring it on show.
    EXPECT_EQ(ed.resetToDefault(2), 2);
    for (int i = 0; i < KNOB_COUNT; ++i) {
        // The default of a single layer is not the layer of the start-up setting: here every knob
        // goes to channel 2, while at start-up K4 sends on channel 4 in layer 2. Do not replace
        // one table with the other.
        EXPECT_EQ(ed.setting().knobs[i][1], (Assignment{KIND_CONTROLLER, 2, 10, 0})) << i;
        EXPECT_EQ(shown(FIRST_KNOB + i), "02/010");
    }
    EXPECT_EQ(ed.setting().sliders[0][1], (Assignment{KIND_CONTROLLER, 1, 147, 0}));
    EXPECT_EQ(shown(S1), "01/147");
    EXPECT_EQ(ed.setting().buttons[5][1], (Assignment{KIND_CONTROLLER, 2, 55, 0}));
    EXPECT_EQ(ed.setting().transport[1], (Assignment{KIND_CONTROLLER, 5, 33, 0})) << "transport untouched";
    EXPECT_EQ(ed.setting().knobs[0][2].number, 99) << "other layers untouched";

    EXPECT_EQ(ed.resetToDefault(3), 3);
    // The same holds for layer 3: K1 goes to channel 3, where the start-up setting and the full
    // reset have 9.
    EXPECT_EQ(ed.setting().knobs[0][2], (Assignment{KIND_CONTROLLER, 3, 10, 0}));
    EXPECT_EQ(ed.resetToDefault(1), 1);
    EXPECT_EQ(ed.setting().knobs[0][0].number, 74);

    const DeviceSetting before = ed.workingSetting();
    // The 1 returned here is the layer that was already on show.
    EXPECT_EQ(ed.resetToDefault(0), 1) << "an invalid choice changes nothing";
    EXPECT_EQ(ed.resetToDefault(5), 1);
    EXPECT_EQ(ed.workingSetting(), before);
}

TEST_P(EditorTest, LayerDefaultKeepsUnstoredTransportAndOtherEdits) {
    // Three edits that exist only in the editor so far. The reset of layer 1 may discard the one
    // on K1, which belongs to that layer, but must carry the other two over while it fills the
    // fields again.
    drop(RTZ, KIND_CONTROLLER, 3, 20);
    drop(PB, KIND_CONTROLLER, CHANNEL_NONE, 7);
    drop(K1, KIND_CONTROLLER, 5, 30);
    EXPECT_EQ(ed.resetToDefault(1), 1);
    EXPECT_EQ(shown(RTZ), "03/020");
    EXPECT_EQ(shown(PB), "--/007");
    EXPECT_EQ(shown(K1), "01/074") << "the reset layer itself shows its defaults";
    // The edits of RTZ and Pitch Bend reach the stored setting with this call.
    ed.storeForWrite();
    EXPECT_EQ(ed.setting().transport[0], (Assignment{KIND_CONTROLLER, 3, 20, 0}));
    EXPECT_EQ(ed.setting().others[OTHER_PITCH_BEND], (Assignment{KIND_CONTROLLER, CHANNEL_NONE, 7, 0}));
}

TEST_P(EditorTest, SwitchingLayersKeepsWhatWasEntered) {
    // Covers a knob edit and both ways a button can change its kind: F2 from program to note and
    // F1 from program to controller.
    drop(K4, KIND_CONTROLLER, 3, 7);
    drop(F2, KIND_NOTE, 1, 60);
    drop(F1, KIND_CONTROLLER, 5, 150);
    EXPECT_EQ(shown(F2), "01/C3");

    // Leaving a layer writes it to the stored setting before the next one is shown. The checks on
    // setting() below therefore find the edits without a call to storeForWrite.
    ed.switchLayer(2);
    EXPECT_EQ(ed.currentLayer(), 2);
    EXPECT_EQ(shown(K4), "04/010");
    EXPECT_EQ(shown(F2), "01/051");
    EXPECT_EQ(mode(F2), MODE_CONTROLLER);
    EXPECT_EQ(ed.setting().knobs[3][0], (Assignment{KIND_CONTROLLER, 3, 7, 0}));
    EXPECT_EQ(ed.setting().buttons[1][0], (Assignment{KIND_NOTE, 1, 60, 0}));
    EXPECT_EQ(ed.setting().buttons[0][0], (Assignment{KIND_CONTROLLER, 5, 150, 0}));
    EXPECT_EQ(ed.assignmentAt(K4, 1), (Assignment{KIND_CONTROLLER, 3, 7, 0})) << "a layer not shown";
    EXPECT_EQ(ed.assignmentAt(K4, 2), (Assignment{KIND_CONTROLLER, 4, 10, 0}));

    ed.switchLayer(1);
    EXPECT_EQ(shown(K4), "03/007");
    EXPECT_EQ(shown(F2), "01/C3");
    EXPECT_EQ(mode(F2), MODE_NOTE);
    EXPECT_EQ(field(F2).noteNumber(), 60) << "the wheel must start from the shown note";
    EXPECT_EQ(shown(F1), "05/150");
    // Whether a name or digits appear depends on the kind: F2 holds a note and shows C3, while F1
    // holds controller 150 and shows its number.
    EXPECT_TRUE(showsNoteName(F2, ed.shown(F2)));
    EXPECT_FALSE(showsNoteName(F1, ed.shown(F1)));

    ed.switchLayer(0);
    ed.switchLayer(4);
    EXPECT_EQ(ed.currentLayer(), 1) << "no such layer";
}

// "Which control sends CC 7 on channel 3?" is one core call over what the editor holds,
// the layer on show as edited and the others as stored, without a look at a field.
TEST_P(EditorTest, TheWorkingSettingAnswersWhichControlSendsAMessage) {
    const MessageKey cc7OnChannel3{MessageKind::ControlChange, 3, 7};
    const auto sends = [&](int control, int layer) {
        // Asks for the working setting anew on each call, so the same question can be put again
        // after every edit.
        const std::vector<ControlLayer> found = controlsSending(ed.workingSetting(), cc7OnChannel3);
        return std::find(found.begin(), found.end(), ControlLayer{control, layer}) != found.end();
    };
    EXPECT_FALSE(sends(K4, 1));
    drop(K4, KIND_CONTROLLER, 3, 7);
    EXPECT_TRUE(sends(K4, 1));
    ed.switchLayer(2);
    EXPECT_TRUE(sends(K4, 1)) << "a layer not on show, as stored";
    EXPECT_FALSE(sends(F2, 2));
    drop(F2, KIND_CONTROLLER, 3, 7);
    EXPECT_TRUE(sends(F2, 2)) << "the layer on show, as edited";
    // Channel 3 and number 7 stay as they were and only the kind changes, so a match on the
    // numbers alone would be caught here.
    drop(F2, KIND_NOTE, 3, 7);
    EXPECT_FALSE(sends(F2, 2)) << "a note is no controller";
}

TEST_P(EditorTest, ButtonOfUnknownKindKeepsTheEditorsValues) {
    drop(F2, KIND_NOTE, 7, 62);
    // This is F2 on layer 2, while the note dropped above stays on layer 1.
    load([](DeviceSetting& s) { s.buttons[1][1].kind = 7; });
    ed.switchLayer(2);
    // Kind 7 has no field mode, so the switch leaves F2 with what layer 1 had put there: note 62
    // on channel 7, which reads D3 because 60 is C3.
    EXPECT_EQ(shown(F2), "07/D3");
    EXPECT_EQ(mode(F2), MODE_NOTE);
    EXPECT_EQ(ed.shown(F2).number, 62);
    EXPECT_EQ(shown(FIRST_BUTTON + 2), "01/052") << "the other buttons load normally";
}

TEST_P(EditorTest, ChannelsShowAsStored) {
    struct Case { int channel; const char* text; };
    // Channels 0 and 42 are none a MIDI message can have, yet the field shows them as two digits
    // and the editor keeps the byte. Only CHANNEL_NONE becomes "--".
    const Case cases[] = {{CHANNEL_NONE, "--/074"}, {0, "00/074"}, {16, "16/074"}, {9, "09/074"}, {42, "42/074"}};
    for (const auto& c : cases) {
        load([&](DeviceSetting& s) { s.knobs[0][0].channel = static_cast<std::uint8_t>(c.channel); });
        EXPECT_EQ(shown(K1), c.text) << c.channel;
        EXPECT_EQ(ed.shown(K1).channel, c.channel) << "the byte is kept as it is";
    }
    load([](DeviceSetting& s) { s.knobs[0][0].channel = 0; });
    // Going to layer 2 and back forces the channel 0 through a write to the stored setting and a
    // new display before the image is made.
    ed.switchLayer(2);
    ed.switchLayer(1);
    const SettingImage img = ed.storeForWrite();
    EXPECT_EQ(ed.setting().knobs[0][0].channel, 0);
    // Layer 1 of K1 starts at byte 72, after six buttons of three layers with four bytes each. Its
    // channel is at offset 1 and its number at offset 2.
    EXPECT_EQ(img[72 + 1], 0xFF) << "channel 0 is stored as 0 - 1 in 8 bits";
}

TEST_P(EditorTest, AssignRefusesWhatNoControlSends) {
    const DeviceSetting before = ed.workingSetting();
    // Equal settings would not reveal a field rewritten with the same text, so the number of
    // displays is compared as well.
    const int displays = field(K1).displays;
    // The refused calls lie just outside the limits: numbers run from 0 to 255, channels from 1 to
    // CHANNEL_NONE, kinds up to 2 and controls from 0 to CONTROL_COUNT - 1. Channel 0 can come in
    // with a loaded setting, but not through assign.
    EXPECT_FALSE(ed.assign(K1, KIND_CONTROLLER, 1, 256));
    EXPECT_FALSE(ed.assign(K1, KIND_CONTROLLER, 1, -1));
    EXPECT_FALSE(ed.assign(K1, KIND_CONTROLLER, 0, 7));
    EXPECT_FALSE(ed.assign(K1, KIND_CONTROLLER, CHANNEL_NONE + 1, 7));
    EXPECT_FALSE(ed.assign(K1, static_cast<AssignKind>(3), 1, 7));
    EXPECT_FALSE(ed.assign(-1, KIND_CONTROLLER, 1, 1));
    EXPECT_FALSE(ed.assign(CONTROL_COUNT, KIND_CONTROLLER, 1, 1));
    EXPECT_EQ(ed.workingSetting(), before);
    EXPECT_EQ(field(K1).displays, displays) << "no field was touched";

    // Only a button's kind is the editor's: a knob takes the channel and number alone.
    EXPECT_TRUE(ed.assign(K1, KIND_NOTE, 2, 60));
    EXPECT_EQ(ed.shown(K1), (Assignment{KIND_CONTROLLER, 2, 60, 0}));
    EXPECT_EQ(shown(K1), "02/060");
    EXPECT_EQ(mode(K1), MODE_CONTROLLER);
}

TEST_P(EditorTest, WheeledNumbersAndChannelsAreKept) {
    // a knob wheeled from 074 to 075
    field(K1).setDisplayValue("01/075");
    ASSERT_TRUE(ed.onFieldNumberWheeled(K1, 75));
    // a Note button wheeled from C3 to C#3
    drop(F2, KIND_NOTE, 1, 60);
    field(F2).setNoteNumber(61);
    field(F2).setDisplayValue("01/C#3");
    ASSERT_TRUE(ed.onFieldNumberWheeled(F2, 61));
    // a Program button wheeled to 128, its channel to 16
    field(F1).setDisplayValue("16/128");
    // 128 is valid for a program, whose numbers run from 1 to 128, whereas the same number is
    // refused for the note button below.
    ASSERT_TRUE(ed.onFieldNumberWheeled(F1, 128));
    ASSERT_TRUE(ed.onFieldChannelWheeled(F1, 16));
    EXPECT_FALSE(ed.onFieldNumberWheeled(F2, 128)) << "no note 128";
    EXPECT_FALSE(ed.onFieldNumberWheeled(K1, 256));
    EXPECT_FALSE(ed.onFieldChannelWheeled(K1, 0));
    EXPECT_FALSE(ed.onFieldChannelWheeled(K1, 17)) << "the wheel steps a channel, it never takes it away";
    EXPECT_FALSE(ed.onFieldChannelWheeled(CONTROL_COUNT, 1));

    // Takes the values over from the reports. The refused ones must have left no trace: F2 is
    // stored with note 61, not 128.
    const SettingImage img = ed.storeForWrite();
    EXPECT_EQ(ed.setting().knobs[0][0].number, 75);
    EXPECT_EQ(ed.setting().buttons[1][0], (Assignment{KIND_NOTE, 1, 61, 0}));
    EXPECT_EQ(ed.setting().buttons[0][0], (Assignment{KIND_PROGRAM, 16, 128, 0}));
    EXPECT_EQ(img[72 + 2], 75);

    ed.switchLayer(2);
    ed.switchLayer(1);
    EXPECT_EQ(shown(F2), "01/C#3");
    EXPECT_EQ(shown(F1), "16/128");
    EXPECT_EQ(shown(K1), "01/075");
}

TEST_P(EditorTest, StoreForWriteTakesTheShownLayerKeepingWhatItDoesNotShow) {
    // Sets bytes that assign offers no way to enter: reserved bytes on two layers of K1 and an odd
    // kind on S1. Storing must carry them along.
    load([](DeviceSetting& s) {
        s.knobs[0][1].reserved = 5;
        s.knobs[0][0].reserved = 6;
        s.sliders[0][1].kind = 4;
    });
    EXPECT_EQ(ed.shown(K1).reserved, 6);
    ed.switchLayer(2);
    EXPECT_EQ(ed.shown(K1).reserved, 5) << "reserved bytes are kept";
    drop(K1, KIND_CONTROLLER, 12, 33);
    drop(TOUCH, KIND_CONTROLLER, CHANNEL_NONE, 2);
    const SettingImage img = ed.storeForWrite();
    EXPECT_EQ(ed.setting().knobs[0][1], (Assignment{KIND_CONTROLLER, 12, 33, 5})) << "reserved kept";
    EXPECT_EQ(ed.setting().sliders[0][1].kind, 4) << "a slider's kind is not the editor's to change";
    EXPECT_EQ(ed.setting().knobs[0][0], (Assignment{KIND_CONTROLLER, 1, 74, 6})) << "layer 1 as stored";
    // 17 is the value of CHANNEL_NONE, the channel that was dropped on Touch.
    EXPECT_EQ(ed.setting().others[OTHER_TOUCH], (Assignment{KIND_CONTROLLER, 17, 2, 0}));
    EXPECT_EQ(img, settingImageOf(ed.setting()));
    EXPECT_EQ(ed.storeForWrite(), img) << "storing twice changes nothing";
    EXPECT_EQ(ed.workingSetting(), ed.setting());
}

TEST_P(EditorTest, SaveRightAfterStartUpIsTheDefaultSetting) {
    // No edit and no layer switch comes in between, so this image rests on startUp alone.
    EXPECT_EQ(ed.storeForWrite(), settingImageOf(startupDefaultSetting()));
}

// --- files ---

class EditorFiles : public EditorTest {
protected:
    // The relative Korvo paths of these tests resolve inside this directory. It is declared before
    // cwd, which needs its path, and is destroyed after it.
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd{dir.path()};

    static Bytes read(const std::string& path) {
        Bytes b;
        // EXPECT_TRUE rather than ASSERT_TRUE, because the function returns a value. A failed read
        // is recorded, and the caller gets whatever was read.
        EXPECT_TRUE(readWholeFile(path, b)) << path;
        return b;
    }
    static void write(const std::string& path, const Bytes& b) {
        // A new temporary directory has no Korvo/syx folder, so it has to be made before the first
        // file is written.
        ASSERT_TRUE(ensureFolderOf(path));
        ASSERT_TRUE(writeFileAtomically(path, b));
    }
};

TEST_P(EditorFiles, SaveAndLoadRoundTrip) {
    drop(K4, KIND_CONTROLLER, 3, 7);
    drop(F2, KIND_NOTE, 16, 127);
    drop(PEDAL_A, KIND_CONTROLLER, CHANNEL_NONE, 150);
    ASSERT_TRUE(ed.saveSetting("live1"));
    const Bytes file = read("Korvo//syx//live1.syx");
    ASSERT_EQ(file.size(), 385u);
    const DeviceSetting saved = ed.workingSetting();

    // Moves the editor away from the saved state, so that a load that did nothing could not pass.
    // The reset ends on layer 3, hence the switch to layer 1, whose values are checked below.
    ed.resetToDefault(4);
    ASSERT_NE(ed.setting(), saved);
    ed.switchLayer(1);
    ASSERT_TRUE(ed.loadSettingSyx("live1.syx"));
    EXPECT_EQ(ed.setting(), saved) << "every channel and number as it was";
    EXPECT_EQ(shown(K4), "03/007");
    // Note 127 is 67 semitones above C3, which is five octaves and a fifth, so G8.
    EXPECT_EQ(shown(F2), "16/G8");
    EXPECT_EQ(mode(F2), MODE_NOTE);
    EXPECT_EQ(shown(PEDAL_A), "--/150");

    ASSERT_TRUE(ed.saveSetting("live1"));
    EXPECT_EQ(read("Korvo/syx/live1.syx"), file) << "loading and saving again gives the same file";
    EXPECT_FALSE(std::filesystem::exists("Korvo/syx/77.dat"));
    EXPECT_FALSE(std::filesystem::exists("Korvo/syx/pelra2.dat"));
}

TEST_P(EditorFiles, LoadShowsTheCurrentLayerAndAcceptsAnyBank) {
    DeviceSetting s = startupDefaultSetting();
    s.knobs[0][2] = {KIND_CONTROLLER, 5, 20, 0};
    s.transport[0] = {KIND_CONTROLLER, 2, 3, 0};
    // The message is addressed to bank 3, and the load must accept it regardless of the bank.
    write("Korvo/syx/bank4.syx", buildSettingMessage(settingImageOf(s), 3));
    ed.switchLayer(3);
    ASSERT_TRUE(ed.loadSettingSyx("bank4.syx"));
    // Loading keeps the layer that was on show, so K1 reads the values put into knobs[0][2].
    EXPECT_EQ(ed.currentLayer(), 3);
    EXPECT_EQ(shown(K1), "05/020");
    EXPECT_EQ(shown(RTZ), "02/003");
}

TEST_P(EditorFiles, LayerShownWhileSavingGoesToThatLayer) {
    ed.switchLayer(2);
    drop(S1, KIND_CONTROLLER, 4, 11);
    ASSERT_TRUE(ed.saveSetting("layer2"));
    SettingImage img{};
    ASSERT_TRUE(settingImageFromMessage(read("Korvo/syx/layer2.syx"), img));
    // The file is decoded without the editor, so the check sees what was written and not what the
    // editor still remembers. The drop on layer 2 must be there, with layer 1 still at its
    // default.
    DeviceSetting fromFile;
    applySettingImage(fromFile, img);
    EXPECT_EQ(fromFile.sliders[0][1], (Assignment{KIND_CONTROLLER, 4, 11, 0}));
    EXPECT_EQ(fromFile.sliders[0][0], startupDefaultSetting().sliders[0][0]);
}

TEST_P(EditorFiles, LongNameIsRefusedBeforeAnythingIsTouched) {
    // Filling the file with ones makes an unwanted write visible.
    write("Korvo/syx/image", Bytes(SETTING_IMAGE_SIZE, 1));
    drop(K1, KIND_CONTROLLER, 2, 2);
    const DeviceSetting before = ed.setting();

    // The name has 14 characters, one more than allowed. It must be refused before the shown layer
    // is stored as well: the drop on K1 is still an edit only, so setting() has to equal before.
    auto r = ed.writeSettingImage("Korvo//syx//image", "fourteen_chars");
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("13"), std::string::npos) << r.error;
    EXPECT_EQ(read("Korvo/syx/image"), Bytes(SETTING_IMAGE_SIZE, 1)) << "the old file is untouched";
    EXPECT_EQ(ed.setting(), before);
    EXPECT_FALSE(ed.saveSetting("fourteen_chars"));
    EXPECT_FALSE(std::filesystem::exists("Korvo/syx/fourteen_chars.syx"));
    // A name that leads out of the syx folder or is empty is refused like one that is too long.
    EXPECT_FALSE(ed.saveSetting("../outside"));
    EXPECT_FALSE(ed.saveSetting(""));
    EXPECT_FALSE(std::filesystem::exists("Korvo/outside.syx"));

    ASSERT_TRUE(ed.writeSettingImage("Korvo//syx//image", "thirteen_char"));
    const Bytes raw = read("Korvo/syx/image");
    ASSERT_EQ(raw.size(), SETTING_IMAGE_SIZE);
    // The number dropped on K1 has reached the file, so an accepted write stores the layer on show
    // first.
    EXPECT_EQ(raw[72 + 2], 2);
}

TEST_P(EditorFiles, FailedSaveKeepsTheOldFile) {
    ASSERT_TRUE(ed.saveSetting("keep"));
    const Bytes before = read("Korvo/syx/keep.syx");
    drop(K1, KIND_CONTROLLER, 2, 2);
    // Creating or renaming a file needs write permission on the folder, so this makes the save
    // fail while the old file can still be read.
    std::filesystem::permissions("Korvo/syx", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const bool folderIsReadOnly = ::access("Korvo/syx", W_OK) != 0;  // root may write anyway
    auto r = ed.saveSetting("keep");
    // Given back before the results are checked, because the rest of the test creates entries in
    // this folder again.
    std::filesystem::permissions("Korvo/syx", std::filesystem::perms::owner_all);
    if (folderIsReadOnly) {
        EXPECT_FALSE(r);
        EXPECT_FALSE(r.error.empty());
        EXPECT_EQ(read("Korvo/syx/keep.syx"), before);
    }
    // a folder standing where the file should go: the write fails, nothing else changes
    std::filesystem::create_directories("Korvo/syx/dir.syx");
    EXPECT_FALSE(ed.saveSetting("dir"));
    EXPECT_EQ(read("Korvo/syx/keep.syx").size(), 385u);
}

TEST_P(EditorFiles, BadSettingFilesLeaveTheWorkingCopyAlone) {
    const Bytes good = buildSettingMessage(settingImageOf(startupDefaultSetting()));
    struct Case { const char* name; Bytes bytes; const char* reasonPart; };
    // Most rows take a good message and damage one thing: byte 1 starts the three-byte ID after
    // F0, byte 7 is the message type and the last byte must be F7. The long file gains a byte
    // before its F7 and so has 386 bytes instead of 385. The third column is a piece of text the
    // error has to contain.
    const Case cases[] = {
        {"empty.syx", {}, "empty"},
        {"tiny.syx", {0xF0, 0x00}, "00 20 63"},
        {"fourteen.syx", [&] { Bytes b(good.begin(), good.begin() + 13); b.push_back(0xF7); return b; }(), "14 bytes"},
        {"truncated.syx", Bytes(good.begin(), good.begin() + 200), "200 bytes"},
        {"long.syx", [&] { Bytes b = good; b.insert(b.end() - 1, 0x00); return b; }(), "386 bytes"},
        {"foreign.syx", [&] { Bytes b = good; b[1] = 0x43; return b; }(), "00 20 63"},
        {"firmware.syx", [&] { Bytes b = good; b[7] = 0x04; return b; }(), "message type 04"},
        {"noend.syx", [&] { Bytes b = good; b.back() = 0x00; return b; }(), "F7"},
        {"text.syx", Bytes{'h', 'e', 'l', 'l', 'o'}, "F0"},
    };
    drop(K1, KIND_CONTROLLER, 2, 2);
    // Together with the drop this marks both a layer on show and a hidden one, so damage to either
    // would be noticed.
    load([](DeviceSetting& s) { s.knobs[0][1].number = 42; });
    const DeviceSetting settingBefore = ed.workingSetting();
    const std::string k1Before = shown(K1);
    // Read after the load above, which itself writes to the fields.
    const int displays = field(K1).displays;
    for (const auto& c : cases) {
        write(std::string("Korvo/syx/") + c.name, c.bytes);
        const auto r = ed.loadSettingSyx(c.name);
        EXPECT_FALSE(r) << c.name;
        EXPECT_NE(r.error.find(c.reasonPart), std::string::npos) << c.name << ": " << r.error;
        // The message has to name the file as well as the reason.
        EXPECT_NE(r.error.find(c.name), std::string::npos) << r.error;
    }
    EXPECT_FALSE(ed.loadSettingSyx("missing.syx"));
    EXPECT_FALSE(ed.loadSettingSyx("../../etc/passwd"));
    EXPECT_FALSE(ed.loadSettingSyx(""));
    EXPECT_EQ(ed.workingSetting(), settingBefore);
    EXPECT_EQ(shown(K1), k1Before);
    EXPECT_EQ(field(K1).displays, displays) << "no field was touched";
}

TEST_P(EditorFiles, ReceivedCopyIsLoadedAndRemoved) {
    DeviceSetting s = startupDefaultSetting();
    s.knobs[0][0] = {KIND_CONTROLLER, 6, 66, 0};
    write("Korvo/syx/pelra.dat", buildSettingMessage(settingImageOf(s), 5));
    // Loading uses this file up: it is gone after the good load here and after the refused one
    // below.
    ASSERT_TRUE(ed.loadSettingSyx("pelra.dat"));
    EXPECT_EQ(shown(K1), "06/066");
    EXPECT_FALSE(std::filesystem::exists("Korvo/syx/pelra.dat"));

    // a bad received copy is refused and removed too; the dump stays in "pelra"
    write("Korvo/syx/pelra.dat", Bytes{0xF0, 0x43, 0xF7});
    EXPECT_FALSE(ed.loadSettingSyx("pelra.dat"));
    EXPECT_FALSE(std::filesystem::exists("Korvo/syx/pelra.dat"));
    // Still the values of the first, good copy, since the refused one changed nothing.
    EXPECT_EQ(shown(K1), "06/066");
}

TEST_P(EditorFiles, RawImagesOfOtherSizesAreRefused) {
    DeviceSetting s = startupDefaultSetting();
    s.others[OTHER_BREATH] = {KIND_CONTROLLER, 3, 4, 0};
    const SettingImage img = settingImageOf(s);
    // A raw image is the bare setting without the system exclusive frame, so there is no header or
    // end byte to check and the size has to tell a wrong file.
    write("raw.dat", Bytes(img.begin(), img.end()));
    ASSERT_TRUE(ed.readSettingImage("raw.dat"));
    EXPECT_EQ(shown(FIRST_OTHER + OTHER_BREATH), "03/004");
    EXPECT_EQ(ed.setting(), s);

    write("short.dat", Bytes(img.begin(), img.begin() + 100));
    const auto r = ed.readSettingImage("short.dat");
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("100 bytes"), std::string::npos) << r.error;
    EXPECT_EQ(ed.setting(), s);
    EXPECT_FALSE(ed.readSettingImage("nothing.dat"));
}

TEST_P(EditorFiles, OddBytesSurviveALoadAndSave) {
    // Channels the two-digit field can show (stored 0xFF is channel 0), any
    // number, any reserved byte of the layers not shown: all come back unchanged.
    SettingImage img;
    // Walks the image one assignment at a time. At i = 4, layer 2 of F1, this gives kind 1,
    // channel byte 28, number 159 and reserved 52.
    for (std::size_t i = 0; i < img.size(); i += 4) {
        const bool layered = i < IMAGE_TRANSPORT;
        img[i] = i < IMAGE_KNOBS ? static_cast<std::uint8_t>(i / 4 % 3) : 1;  // button kinds 0–2
        // Offset 8 is layer 3 of F1 and gets the stored form of channel 0. The remainder keeps the
        // other channel bytes below 99.
        img[i + 1] = i == 8 ? 0xFF : static_cast<std::uint8_t>(i * 7 % 99);
        img[i + 2] = static_cast<std::uint8_t>(i * 37 + 11);
        img[i + 3] = layered && i % 12 != 0 ? static_cast<std::uint8_t>(i * 13) : 0;  // layer 1 written as 0
    }
    write("Korvo/syx/odd.syx", buildSettingMessage(img));
    ASSERT_TRUE(ed.loadSettingSyx("odd.syx"));
    // Saved under a second name, so that the bytes read back cannot be those of the file written
    // above.
    ASSERT_TRUE(ed.saveSetting("odd2"));
    SettingImage back{};
    ASSERT_TRUE(settingImageFromMessage(read("Korvo/syx/odd2.syx"), back));
    for (std::size_t i = 0; i < img.size(); ++i) EXPECT_EQ(back[i], img[i]) << "byte " << i;
}

// Runs each test once per field kind and appends Plain or Core to its name.
INSTANTIATE_TEST_SUITE_P(Fields, EditorTest, ::testing::Values(FieldKind::Plain, FieldKind::Core),
                         [](const auto& info) { return info.param == FieldKind::Plain ? "Plain" : "Core"; });
// EditorFiles is a suite of its own and does not take over the instantiation of its base class.
// Without this line its tests would have no parameters to run with.
INSTANTIATE_TEST_SUITE_P(Fields, EditorFiles, ::testing::Values(FieldKind::Plain, FieldKind::Core),
                         [](const auto& info) { return info.param == FieldKind::Plain ? "Plain" : "Core"; });

// The value field's own wheel, wired to the editor as the main window wires it:
// what the field shows after a wheel step is what a save stores.
TEST(EditorWheel, WheelStepsReachTheSavedSetting) {
    // Declared before the editor for the same reason as in the fixture: the editor keeps pointers
    // to these fields.
    std::array<ValueFieldCore, CONTROL_COUNT> core;
    SettingEditor::Fields f{};
    for (int i = 0; i < CONTROL_COUNT; ++i) f[i] = &core[i];
    SettingEditor ed(f);
    for (int i = 0; i < CONTROL_COUNT; ++i) {
        // The control number is captured by value, since the loop variable is gone by the time a
        // callback runs.
        core[i].onNumberWheeled = [&ed, i](int number) { ed.onFieldNumberWheeled(i, number); };
        core[i].onChannelWheeled = [&ed, i](int channel) { ed.onFieldChannelWheeled(i, channel); };
    }
    ed.startUp();

    const int k1 = FIRST_KNOB, f2 = FIRST_BUTTON + 1, f3 = FIRST_BUTTON + 2, s8 = FIRST_SLIDER + 7;
    // The first argument is a position in the text: 4 falls into the number half of "01/074" and 1
    // into the channel half. The second is the wheel movement, where 120 is one notch up and -120
    // one down.
    core[k1].wheel(4, 120);   // 074 -> 075
    core[s8].wheel(4, -120);  // 000 -> 201 (wraps)
    ASSERT_TRUE(ed.assign(f2, KIND_NOTE, 1, 60));  // F2 becomes a Note button on C3, then steps down to B2
    core[f2].wheel(4, -120);
    core[f3].wheel(4, 120);   // Program 017 -> 018
    core[k1].wheel(1, 120);   // the channel half
    const int touch = FIRST_OTHER + OTHER_TOUCH;
    core[touch].wheel(1, 120);  // "--" has no channel to step

    const SettingImage img = ed.storeForWrite();
    // Both wheel steps on K1 show up here, the number at 75 and the channel at 2.
    EXPECT_EQ(ed.setting().knobs[0][0], (Assignment{KIND_CONTROLLER, 2, 75, 0}));
    EXPECT_EQ(ed.setting().sliders[7][0].number, 201);
    EXPECT_EQ(ed.setting().buttons[1][0], (Assignment{KIND_NOTE, 1, 59, 0}));
    EXPECT_EQ(ed.setting().buttons[2][0], (Assignment{KIND_PROGRAM, 1, 18, 0}));
    EXPECT_EQ(ed.setting().others[OTHER_TOUCH], startupDefaultSetting().others[OTHER_TOUCH]);
    EXPECT_EQ(img, settingImageOf(ed.setting()));

    // Strips the prompt characters, as shown does in the fixture, which this plain test does not
    // use.
    const auto text = [&](int control) {
        std::string out;
        for (char c : core[control].text())
            if (c != VALUE_FIELD_PROMPT) out += c;
        return out;
    };
    // Taken before the layers are switched, while the text is still what the wheel produced. After
    // the switch the editor has written the fields itself, and the two texts must agree.
    const std::string k1Wheeled = text(k1), s8Wheeled = text(s8);
    ed.switchLayer(2);
    ed.switchLayer(1);
    EXPECT_EQ(text(f2), "01/B2");
    EXPECT_EQ(core[f2].noteNumber(), 59);
    EXPECT_EQ(text(k1), k1Wheeled) << "the editor shows what the wheel showed";
    EXPECT_EQ(text(s8), s8Wheeled);
}
