// What counts as a change of the working setting, and what undo and redo bring back.
#include "model/change_tracker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/setting_format.h"
#include "support/temp_dir.h"
#include "widgets/value_field_core.h"

using namespace tonarix;

namespace {

// The names count from 1 and the offsets from 0: K3 is FIRST_KNOB + 2, the same knob as knobs[2]
// in a DeviceSetting.
constexpr int K3 = FIRST_KNOB + 2, K4 = FIRST_KNOB + 3, F2 = FIRST_BUTTON + 1, RTZ = FIRST_TRANSPORT;

// The editor over the value fields' own core, wired as the main window wires it.
class Session {
public:
    Session() {
        SettingEditor::Fields f{};
        for (int c = 0; c < CONTROL_COUNT; ++c) {
            fields_.push_back(std::make_unique<ValueFieldCore>());
            f[static_cast<std::size_t>(c)] = fields_.back().get();
        }
        editor = std::make_unique<SettingEditor>(f);
        editor->startUp();
        for (int c = 0; c < CONTROL_COUNT; ++c) {
            fields_[static_cast<std::size_t>(c)]->onNumberWheeled = [this, c](int n) { editor->onFieldNumberWheeled(c, n); };
            fields_[static_cast<std::size_t>(c)]->onChannelWheeled = [this, c](int n) { editor->onFieldChannelWheeled(c, n); };
            fields_[static_cast<std::size_t>(c)]->onWheeled = [this, c] { tracker->changed(c); };
        }
        tracker = std::make_unique<ChangeTracker>(*editor);
    }
    ValueFieldCore& field(int control) { return *fields_[static_cast<std::size_t>(control)]; }
    // The number the shown layer holds for a control, as the user sees it.
    int number(int control) const { return editor->workingSetting().at(control, editor->currentLayer()).number; }

    // What a drop of a controller number does.
    void drop(int control, int number) {
        ASSERT_TRUE(editor->assign(control, KIND_CONTROLLER, 1, number));
        tracker->changed();
    }
    void wheel(int control, int steps) {
        for (int i = 0; i < (steps < 0 ? -steps : steps); ++i) field(control).wheel(NUMBER_FIRST, steps > 0 ? 120 : -120);
    }
    void switchLayer(int layer) {
        editor->switchLayer(layer);
        tracker->layerSwitched();
    }
    void resetToDefault(int choice) {
        editor->resetToDefault(choice);
        tracker->changed();
    }
    void load(const std::string& name) {
        ASSERT_TRUE(editor->loadSettingSyx(name + ".syx"));
        tracker->loaded(name);
    }
    void save(const std::string& name) {
        ASSERT_TRUE(editor->saveSetting(name));
        tracker->saved(name);
    }

    std::unique_ptr<SettingEditor> editor;
    std::unique_ptr<ChangeTracker> tracker;

private:
    std::vector<std::unique_ptr<ValueFieldCore>> fields_;
};

class ChangeTrackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The setting library is reached by relative paths, so the working directory has to be the
        // temporary folder before anything is created or a Session loads or saves.
        cwd_ = std::make_unique<testsupport::ScopedCwd>(dir_.path());
        std::filesystem::create_directories("Korvo/syx");
        // A library setting whose K3 differs from the start-up setting on layer 1.
        DeviceSetting s = startupDefaultSetting();
        // Layers count from 0 here and from 1 in the editor, so [2][0] is K3 on layer 1.
        s.knobs[2][0].number = 99;
        ASSERT_TRUE(writeSettingSyx("bank5", settingImageOf(s)));
    }
    // The old working directory is restored before dir_ is destroyed, so the process is not left
    // standing in a removed folder.
    void TearDown() override { cwd_.reset(); }

    testsupport::TempDir dir_;
    std::unique_ptr<testsupport::ScopedCwd> cwd_;
};

}  // namespace

// Each row: what the user does, then whether the setting counts as changed, and what one
// undo brings back (the layer shown and K3's number there) and whether it is changed then.
TEST_F(ChangeTrackerTest, OperationsThenUndo) {
    const int startK3 = Session().number(K3);
    struct Row {
        const char* what;
        std::function<void(Session&)> act;
        bool changed;
        int undoLayer;
        int undoK3;  // -1: the start-up value
        bool changedAfterUndo;
    };
    const Row rows[] = {
        {"drop on K3", [](Session& s) { s.drop(K3, 7); }, true, 1, -1, false},
        {"drop on K3 and back by hand", [&](Session& s) { s.drop(K3, 7); s.drop(K3, startK3); }, false, 1, 7, true},
        {"three wheel steps on K3 are one step", [](Session& s) { s.wheel(K3, 3); }, true, 1, -1, false},
        {"wheel steps up and down again are no step: the undo takes the drop before them",
         [](Session& s) { s.drop(K4, 8); s.wheel(K3, 2); s.wheel(K3, -2); }, true, 1, -1, false},
        {"wheel on K3, then K4: K4's step is undone", [&](Session& s) { s.wheel(K3, 1); s.wheel(K4, 1); }, true, 1, startK3 + 1, true},
        {"wheel on K3 of layer 1, Default of layer 2: the undo shows layer 2",
         [](Session& s) { s.wheel(K3, 1); s.resetToDefault(2); }, true, 2, -2, true},
        {"Default of all layers over a drop", [](Session& s) { s.drop(K3, 7); s.resetToDefault(4); }, false, 3, -3, true},
        {"Load: its undo brings back the setting before it, unchanged as it was", [](Session& s) { s.load("bank5"); },
         false, 1, -1, false},
        {"drop, then save", [](Session& s) { s.drop(K3, 7); s.save("mine"); }, false, 1, -1, true},
        {"save, then drop", [](Session& s) { s.save("mine"); s.drop(K3, 7); }, true, 1, -1, false},
        {"a drop on RTZ seen from layer 2", [](Session& s) { s.switchLayer(2); s.drop(RTZ, 9); }, true, 2, -2, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Session s;
        const int layer2K3 = [&] { s.switchLayer(2); const int n = s.number(K3); s.switchLayer(1); return n; }();
        const int layer3K3 = startupDefaultSetting().knobs[2][2].number;
        row.act(s);
        EXPECT_EQ(s.tracker->isChanged(), row.changed);
        ASSERT_TRUE(s.tracker->undo());
        EXPECT_EQ(s.editor->currentLayer(), row.undoLayer);
        const int expected = row.undoK3 == -1 ? startK3 : row.undoK3 == -2 ? layer2K3 : row.undoK3 == -3 ? layer3K3 : row.undoK3;
        EXPECT_EQ(s.number(K3), expected);
        EXPECT_EQ(s.tracker->isChanged(), row.changedAfterUndo);
    }
}

TEST_F(ChangeTrackerTest, DefaultOfAnotherLayerKeepsTheShownLayersEdits) {
    Session s;
    s.wheel(K3, 1);
    const int wheeled = s.number(K3);
    s.resetToDefault(2);
    // The reset has moved the view to layer 2, and number reads the shown layer, so the test has
    // to go back before comparing.
    s.switchLayer(1);
    EXPECT_EQ(s.number(K3), wheeled);
}

TEST_F(ChangeTrackerTest, RedoBringsBackWhatUndoTookAndANewChangeEndsIt) {
    Session s;
    s.drop(K3, 7);
    s.drop(K4, 8);
    ASSERT_TRUE(s.tracker->undo());
    ASSERT_TRUE(s.tracker->undo());
    EXPECT_FALSE(s.tracker->undo()) << "nothing before the start";
    EXPECT_FALSE(s.tracker->isChanged());
    ASSERT_TRUE(s.tracker->redo());
    EXPECT_EQ(s.number(K3), 7);
    EXPECT_TRUE(s.tracker->isChanged());
    ASSERT_TRUE(s.tracker->redo());
    EXPECT_EQ(s.number(K4), 8);
    EXPECT_FALSE(s.tracker->redo());

    ASSERT_TRUE(s.tracker->undo());
    // At this point K4's drop is undone and could be redone. The drop on F2 takes its place, so
    // the next undo removes F2's change and leaves K3 at 7 without K4's 8.
    s.drop(F2, 9);
    EXPECT_FALSE(s.tracker->canRedo()) << "a new change drops what could have been redone";
    ASSERT_TRUE(s.tracker->undo());
    EXPECT_EQ(s.number(K3), 7);
    EXPECT_NE(s.number(K4), 8);
}

TEST_F(ChangeTrackerTest, NamesAndTitles) {
    Session s;
    EXPECT_EQ(s.tracker->displayName(), "untitled");
    EXPECT_EQ(settingWindowTitle("Tonarix", s.tracker->displayName(), false), "Tonarix \u2014 untitled");
    s.load("bank5");
    EXPECT_EQ(s.tracker->displayName(), "bank5");
    s.drop(K3, 7);
    EXPECT_EQ(settingWindowTitle("Tonarix", s.tracker->displayName(), s.tracker->isChanged()), "Tonarix \u2014 bank5 *");
    s.save("bank4");
    EXPECT_EQ(s.tracker->displayName(), "bank4");
    EXPECT_FALSE(s.tracker->isChanged());
    // Starting afresh drops the name and also the undo steps gathered so far.
    s.tracker->start();
    EXPECT_EQ(s.tracker->displayName(), "untitled");
    EXPECT_FALSE(s.tracker->canUndo());
}

TEST(EditHistoryTest, KeepsTheNewestStepsUpToItsLimit) {
    EditHistory history(3);
    DeviceSetting s = startupDefaultSetting();
    // Five steps with a limit of 3 keep those that led to 3, 4 and 5. Undo hands back the state
    // before each step, so the loop below gets 4, 3 and finally 2.
    for (int i = 1; i <= 5; ++i) {
        s.knobs[0][0].number = static_cast<std::uint8_t>(i);
        ASSERT_TRUE(history.record(s, 1));
    }
    EXPECT_EQ(history.undoSteps(), 3u);
    std::optional<EditState> state;
    while (history.canUndo()) state = history.undo();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->setting.knobs[0][0].number, 2) << "the oldest steps are forgotten";
    EXPECT_EQ(EditHistory::DEFAULT_LIMIT, 200u);
}

TEST(EditHistoryTest, MergesOnlyARunOnOneKeyAndLayer) {
    EditHistory history;
    DeviceSetting s = startupDefaultSetting();
    const auto step = [&](int key, int layer) {
        // The number goes up each time because an identical setting is not recorded, whatever its
        // key and layer.
        ++s.knobs[0][0].number;
        history.record(s, layer, key);
    };
    // Seven calls give six steps, as only the second joins the one before it. The call after
    // endRun has the same key and layer as its predecessor and would merge without the break;
    // NO_MERGE keeps two equal keys apart.
    step(3, 1);
    step(3, 1);  // merges
    step(4, 1);  // another field
    step(4, 2);  // another layer
    history.endRun();
    step(4, 2);  // after a break
    step(EditHistory::NO_MERGE, 2);
    step(EditHistory::NO_MERGE, 2);
    EXPECT_EQ(history.undoSteps(), 6u);
    EXPECT_FALSE(history.record(s, 1)) << "the same setting is no change";
}

// The name, and what counts as unchanged, belong to the setting on show: undoing a Load
// brings back the setting before it with its own name and changes, redoing it the loaded
// one; a new Load or save after an undo starts from there.
TEST_F(ChangeTrackerTest, UndoAndRedoOfALoadBringBackItsNameToo) {
    Session s;
    s.drop(K4, 8);  // untitled, changed
    s.load("bank5");
    EXPECT_EQ(s.tracker->displayName(), "bank5");
    EXPECT_FALSE(s.tracker->isChanged());
    s.drop(K3, 7);
    EXPECT_TRUE(s.tracker->isChanged());

    ASSERT_TRUE(s.tracker->undo());  // the drop on K3
    EXPECT_EQ(s.tracker->displayName(), "bank5");
    EXPECT_FALSE(s.tracker->isChanged());
    ASSERT_TRUE(s.tracker->undo());  // the Load
    EXPECT_EQ(s.tracker->displayName(), "untitled");
    EXPECT_TRUE(s.tracker->isChanged()) << "the drop on K4 is still unsaved";
    EXPECT_EQ(s.number(K4), 8);
    ASSERT_TRUE(s.tracker->undo());  // the drop on K4
    EXPECT_EQ(s.tracker->displayName(), "untitled");
    EXPECT_FALSE(s.tracker->isChanged());

    ASSERT_TRUE(s.tracker->redo());
    ASSERT_TRUE(s.tracker->redo());  // the Load again
    EXPECT_EQ(s.tracker->displayName(), "bank5");
    EXPECT_FALSE(s.tracker->isChanged());
    EXPECT_EQ(s.number(K3), 99);

    // Back before the Load, a Load of the setting already shown is no step, only a name,
    // and what could have been redone is gone as after any new step.
    ASSERT_TRUE(s.tracker->undo());
    s.save("mine");
    s.load("mine");
    EXPECT_EQ(s.tracker->displayName(), "mine");
    EXPECT_FALSE(s.tracker->canRedo());
    ASSERT_TRUE(s.tracker->undo());  // the drop on K4, made when it was untitled: now "mine"'s
    EXPECT_EQ(s.tracker->displayName(), "mine");
    EXPECT_TRUE(s.tracker->isChanged());
}

// Many Loads in a row, far beyond the history's length: every step still has its name.
TEST_F(ChangeTrackerTest, LoadsBeyondTheHistoryKeepTheirNames) {
    Session s;
    DeviceSetting other = startupDefaultSetting();
    other.knobs[2][0].number = 98;
    ASSERT_TRUE(writeSettingSyx("bank6", settingImageOf(other)));
    for (int i = 0; i < 2 * static_cast<int>(EditHistory::DEFAULT_LIMIT) + 3; ++i) s.load(i % 2 ? "bank5" : "bank6");
    int undone = 0;
    while (s.tracker->undo()) {
        ++undone;
        EXPECT_EQ(s.tracker->displayName(), s.number(K3) == 99 ? "bank5" : "bank6");
        EXPECT_FALSE(s.tracker->isChanged());
    }
    EXPECT_EQ(undone, static_cast<int>(EditHistory::DEFAULT_LIMIT));
}
