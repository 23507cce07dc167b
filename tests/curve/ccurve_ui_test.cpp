// The curve editor dialog on a real display: dragging key points with the mouse,
// the status row, sending to the simulated instrument, the scratch slots, the lists
// and their buttons, the questions, saving, refused files and the canvas pixels.
//
// Unexpected dialogs are answered with Cancel (and fail the test) instead of blocking.
#include "support/cancel_unexpected_dialogs.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include "app/tonarix_ui.h"
#include "model/regular_file.h"
#include "curve/ccurve_ui.h"
#include "curve/curve_file.h"
#include "curve/curve_message.h"
#include "widgets/filename_ui.h"
#include "midi/midi_notifier_ui.h"
#include "support/gui_dialog_util.h"
#include "support/gui_test_util.h"
#include "support/simulated_instrument.h"
#include "support/temp_dir.h"
#include "widgets/contrast.h"

// Colours in failure messages as "rgb(250, 250, 0)".
inline void PrintTo(const wxColour& colour, std::ostream* os) { *os << colour.GetAsString(wxC2S_CSS_SYNTAX); }

namespace fs = std::filesystem;
using namespace tonarix;
using testsupport::ScopedCwd;
using testsupport::TempDir;
using guitest::ExpectBox;
using guitest::NoDialogs;

namespace {

// A question of the curve editor.
ExpectBox curveQuestion(const wxString& text, int answer) {
    // Ties the caption and button style to the curve editor, so a question asked under another
    // caption fails the expectation. A test passes just the text and the button that answers it.
    return ExpectBox(text, CURVE_EDITOR_CAPTION, answer, guitest::QUESTION_STYLE);
}

// The Filename dialog of "Save": the name is typed and "&Yes" pressed, or it is cancelled.
class ExpectFilename : public wxExpectModalBase<Filename, ExpectFilename> {
public:
    // An empty name stands for cancelling, so this class cannot express confirming an empty entry.
    // The parent is kept just for the comparison in OnInvoked and is not owned.
    ExpectFilename(wxWindow* parent, const wxString& name) : parent_(parent), name_(name) {}

protected:
    // Runs in place of the modal loop, and its return value becomes the result of ShowModal. With
    // no loop to deliver a click, onYes is called directly and the return code it leaves behind is
    // passed on. The empty name returns before the entry is touched.
    int OnInvoked(Filename* dlg) const override {
        EXPECT_EQ(dlg->GetParent(), parent_);
        EXPECT_EQ(dlg->GetId(), ID_FILENAME_DIALOG);
        EXPECT_EQ(dlg->GetTitle(), "Filename");
        EXPECT_EQ(dlg->kind(), LibraryKind::Curve);
        if (name_.empty()) return wxID_CANCEL;
        dlg->nameEntry()->SetValue(name_);
        wxCommandEvent yes(wxEVT_BUTTON, wxID_YES);
        dlg->onYes(yes);
        return dlg->GetReturnCode();
    }
    wxString GetDefaultDescription() const override { return "the Filename dialog"; }

private:
    wxWindow* parent_;
    wxString name_;
};

// Takes the points by value, so whatever computeResponseTable does to its argument cannot change
// the caller's curve. Tests use it to work out the expected table from key points, independently
// of the table the editor holds.
ResponseTable tableOf(CurveKeyPoints p) {
    ResponseTable t{};
    computeResponseTable(p, t);
    return t;
}

// Expected bytes come from buildCurveMessage itself, so comparing with them proves which table was
// sent, not that the message layout is right. The layout is spelled out by hand in
// SendFromTheListsLeavesTheEditorsCurve.
std::vector<std::uint8_t> messageOf(const ResponseTable& table) { return buildCurveMessage(table).bytes; }

// Reads one pixel; x and y must lie inside the image, so marker positions with a negative corner
// need an offset that brings them back to 0 or more.
wxColour pixel(const wxImage& image, int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// These are compared for exact equality, without tolerance, so a drawing colour that changes by
// one unit has to be changed here too. The kept curve's cyan, for example, is 0, 252, 250 and not
// a pure 0, 255, 255.
const wxColour kBlack(0, 0, 0);
const wxColour kGrid(125, 125, 125);
const wxColour kKept(0, 252, 250);
const wxColour kYellow(250, 250, 0);
const wxColour kWhite(255, 255, 255);
const wxColour kNavy(0, 0, 128);
const wxColour kLightGrey(192, 192, 192);

// StartCurve's P3 on the canvas.
const wxPoint kP3(58 * 4, (127 - 58) * 3);

// The editor in a scratch working directory with an empty curve library, sending to
// the simulated instrument (output chosen unless a test says otherwise).
class CurveEditorDialog : public ::testing::Test {
protected:
    // The body runs after the members are built, so the working directory is already the scratch
    // one. The library folder has to exist before a test writes curve files into it or opens the
    // dialog.
    CurveEditorDialog() : cwd_(dir_.path()) {
        fs::create_directories(dir_.path() / "Korvo" / "crv");
    }
    // Destroy on a top-level window only queues the deletion, which happens when events are
    // processed. Pumping here lets the dialog go while the ports, the instrument and the scratch
    // directory still exist, since members are destroyed after this body.
    ~CurveEditorDialog() override {
        if (dlg) dlg->Destroy();
        guitest::pump(30);
    }

    // Files that the list should show are written before this call, and the devices are chosen
    // before the dialog is built. Call it once per test: a second call would overwrite dlg, and
    // the destructor would destroy just the later dialog. The wait matters because simulated mouse
    // input goes to whatever is on the screen at that moment.
    Ccurve* open(bool chooseOutput = true) {
        if (chooseOutput) chooseDevices(ports_);
        dlg = new Ccurve(nullptr);
        dlg->Show();
        EXPECT_TRUE(guitest::waitFor([&] { return dlg->canvas()->IsShownOnScreen(); }));
        guitest::pump(100);
        return dlg;
    }

    // The simulator works in screen coordinates. Points outside the canvas are allowed and are
    // merely shifted, which is how the drags reach positions such as y -40 or 421.
    wxPoint onScreen(wxPoint canvasPoint) const { return dlg->canvas()->ClientToScreen(canvasPoint); }

    // Presses at a canvas point, moves to another one and releases there, waiting for
    // each step to arrive.
    void drag(wxUIActionSimulator& mouse, wxPoint from, wxPoint to) {
        // The start must lie within three pixels horizontally of a key point, at any height;
        // otherwise no drag begins. That is reported as a failure, but the remaining steps still
        // run, so the button is released again.
        mouse.MouseMove(onScreen(from));
        guitest::pump(30);
        mouse.MouseDown();
        EXPECT_TRUE(guitest::waitFor([&] { return dlg->editor().dragging; })) << "no drag began";
        // A stop on the way makes the editor handle more than one movement per drag. From x 232 to
        // -68 it is at 82. The point must end where the last position puts it, whatever the
        // intermediate one did.
        const wxPoint halfway((from.x + to.x) / 2, (from.y + to.y) / 2);
        mouse.MouseMove(onScreen(halfway));
        guitest::pump(30);
        mouse.MouseMove(onScreen(to));
        guitest::pump(30);
        mouse.MouseUp();
        // The release may lie outside the canvas, so this also fails if a button-up beyond the
        // window's edge does not reach the editor.
        EXPECT_TRUE(guitest::waitFor([&] { return !dlg->editor().dragging; })) << "the drag did not end";
    }

    // Clicks the middle of the window and returns without waiting for a result. The caller has to
    // wait for the effect, as press() does through its condition.
    void click(wxUIActionSimulator& mouse, wxWindow* window) {
        const wxRect r = window->GetScreenRect();
        mouse.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
        guitest::pump(30);
        mouse.MouseClick();
    }

    // A click on a button whose handler ends the way `done` says.
    void press(int id, const std::function<bool()>& done) {
        // A missing button ends this helper but not the calling test, because the assertion
        // returns from the helper alone. Where a click should change nothing, callers pass a
        // condition that is true at once and check the state afterwards.
        wxUIActionSimulator mouse;
        wxWindow* button = dlg->FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        click(mouse, button);
        EXPECT_TRUE(guitest::waitFor(done)) << "button " << id;
    }

    // Selects a list entry as a click on it would.
    void choose(wxListBox* list, int index) {
        // SetSelection sends no event of its own, so the dialog would not notice the choice. The
        // event a real click would cause is built by hand and handled before this returns, which
        // lets callers check the name box and listSource straight away.
        list->SetSelection(index);
        wxCommandEvent event(wxEVT_LISTBOX, list->GetId());
        event.SetEventObject(list);
        event.SetInt(index);
        event.SetString(list->GetString(index));
        list->ProcessWindowEvent(event);
    }

    // Delivers the command without popping up a menu, and the handler has finished when this
    // returns. Slot items have the submenu's id plus 1 to 3, so ID_MENU_KEEP + 1 is slot 0 of the
    // editor.
    void menu(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(dlg);
        dlg->ProcessWindowEvent(event);
    }

    // Stores a table that matches the points, so a test can derive what Load or Send should give
    // from the points alone. Used before open(), so that the list already holds the file.
    void writeCurve(const std::string& fileName, const CurveKeyPoints& points) {
        ASSERT_TRUE(writeCurveFile(curveFilePath(fileName), tableOf(points), points));
    }

    // Keeps the order of the list, so comparing the result checks the sorting as well as the
    // names.
    std::vector<wxString> fileEntries() const {
        std::vector<wxString> names;
        for (unsigned i = 0; i < dlg->fileList()->GetCount(); ++i) names.push_back(dlg->fileList()->GetString(i));
        return names;
    }

    // Copies the received messages in order of arrival. An index is valid only once that many
    // messages have come in, which is why tests check or wait for the count before using
    // sent()[0].
    std::vector<std::vector<std::uint8_t>> sent() const {
        std::vector<std::vector<std::uint8_t>> out;
        for (const SimSysEx& s : sim_.received()) out.push_back(s.bytes);
        return out;
    }

    // The gauge and the hint line share one place in the status row, so the gauge counts as shown
    // only if the hint line is hidden. The value is 0 after a press with Real_time on or after a
    // failed send, and 100 after a send that went out.
    bool gaugeShownAt(int value) const {
        return dlg->gauge()->IsShown() && !dlg->hintLine()->IsShown() && dlg->gauge()->GetValue() == value;
    }

    // Reads the dialog's own bitmap, not the screen, so it shows the state of the last redraw.
    // After a direct change to editor(), call redrawCanvas() first or the picture is the old one.
    wxImage canvasImage() const { return dlg->canvasBitmap().ConvertToImage(); }

    // The order of these members matters. The directory comes before the change into it, and the
    // instrument and notifier come before the ports that use them. Destruction runs backwards, so
    // the working directory is left before the directory goes, and the ports go before what they
    // refer to.
    TempDir dir_;
    ScopedCwd cwd_;
    SimulatedInstrument sim_;
    RecordingNotifier notifier_;
    MidiPorts ports_{sim_, notifier_};
    ScopedMidiPorts use_{ports_};
    // Null until open() is called, and the destructor relies on that. A plain pointer, because a
    // top-level wx window is deleted through Destroy() and not by its holder.
    Ccurve* dlg = nullptr;
};

}  // namespace

TEST_F(CurveEditorDialog, LayoutAndStartState) {
    open();
    EXPECT_EQ(dlg->GetId(), ID_CURVE_DIALOG);
    EXPECT_EQ(dlg->GetTitle(), "V.Curve");
    EXPECT_EQ(dlg->GetName(), "dialog");
    EXPECT_EQ(dlg->GetSize(), dlg->GetMinSize()) << "fitted to its sizer";
    EXPECT_EQ(dlg->canvas()->GetId(), ID_CURVE_CANVAS);
    EXPECT_EQ(dlg->canvas()->GetClientSize(), wxSize(510, 381 + 8)) << "the scale and a margin under it";

    struct {
        int id;
        const char* label;
        int width;
    } buttons[] = {{ID_CURVE_DELETE, "Delete", 90}, {ID_CURVE_LOAD, "Load", 90},      {ID_CURVE_SEND, "Send", 90},
                   {ID_CURVE_NEW, "New", 60},       {ID_CURVE_SAVE, "Save", 60},      {ID_CURVE_DEFAULT, "Default", 90},
                   {wxID_CANCEL, "Exit", 90}};
    for (const auto& b : buttons) {
        auto* button = wxDynamicCast(dlg->FindWindow(b.id), wxButton);
        ASSERT_NE(button, nullptr) << b.label;
        EXPECT_EQ(button->GetLabel(), b.label);
        EXPECT_EQ(button->GetSize().x, b.width) << b.label;
    }
    EXPECT_EQ(dlg->GetDefaultItem(), dlg->FindWindow(wxID_CANCEL));
    EXPECT_EQ(wxWindow::FindFocus(), dlg->canvas()) << "the first stop of the Tab cycle";
    struct {
        wxCheckBox* box;
        int id;
        const char* label;
    } checks[] = {{dlg->gridBox(), ID_SHOW_GRID, "Grid"},
                  {dlg->vertexBox(), ID_SHOW_VERTEX, " Vertex"},
                  {dlg->realTimeBox(), ID_REAL_TIME, "Real_time"}};
    for (const auto& c : checks) {
        EXPECT_EQ(c.box->GetId(), c.id);
        EXPECT_EQ(c.box->GetLabel(), c.label);
        EXPECT_TRUE(c.box->GetValue()) << c.label;
    }
    wxArrayString labels;
    for (wxWindow* child : dlg->GetChildren())
        if (auto* text = wxDynamicCast(child, wxStaticText)) labels.Add(text->GetLabel());
    for (const char* label : {"V. Curve Show", "Source", "New", "FileName", CURVE_HINT_TEXT})
        EXPECT_NE(labels.Index(label), wxNOT_FOUND) << label;

    // The columns: fixed inputs, the table's outputs beside them.
    for (std::size_t row = 0; row < OUTPUT_COLUMN_ROWS; ++row) {
        const wxString input = wxString::Format("%d", OUTPUT_COLUMN_INPUTS[row]);
        EXPECT_EQ(dlg->inputBox(row)->GetValue(), input);
        // Read-only and no Tab stop, but not greyed: its text stays readable.
        EXPECT_FALSE(dlg->inputBox(row)->AcceptsFocusFromKeyboard());
        EXPECT_FALSE(dlg->inputBox(row)->IsEditable());
        EXPECT_EQ(dlg->outputBox(row)->GetId(), ID_OUT_VALUES[row]);
        EXPECT_EQ(dlg->outputBox(row)->GetValue(), input) << "StartCurve is the identity";
        EXPECT_FALSE(dlg->outputBox(row)->IsEditable());
        EXPECT_EQ(dlg->outputBox(row)->GetBackgroundColour(), wxColour(220, 218, 211));
        EXPECT_GE(dlg->inputBox(row)->GetSize().x, 50) << "50 is the least width";
        EXPECT_EQ(dlg->outputBox(row)->GetForegroundColour(), *wxBLACK) << "chosen for the fixed background";
    }

    // The lists: the built-in curves in their order, the (empty) library, nothing chosen.
    ASSERT_EQ(dlg->builtinList()->GetCount(), BUILTIN_CURVE_COUNT);
    for (unsigned i = 0; i < BUILTIN_CURVE_COUNT; ++i)
        EXPECT_EQ(dlg->builtinList()->GetString(i), BuiltinCurves[i].name);
    EXPECT_TRUE(dlg->builtinList()->GetFont().GetStyle() == wxFONTSTYLE_ITALIC);
    EXPECT_FALSE(dlg->fileList()->GetFont().GetStyle() == wxFONTSTYLE_ITALIC);
    EXPECT_EQ(dlg->builtinList()->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(dlg->fileList()->GetCount(), 0u);
    EXPECT_EQ(dlg->nameBox()->GetId(), ID_CURVE_FILE_NAME);
    EXPECT_EQ(dlg->nameBox()->GetValue(), "Soft2.crv");
    EXPECT_EQ(dlg->editor().listSource, ListSource::None);
    EXPECT_EQ(dlg->editor().points, StartCurve);

    // The status row: the hint line, the gauge hidden in its place.
    EXPECT_TRUE(dlg->hintLine()->IsShown());
    EXPECT_FALSE(dlg->gauge()->IsShown());
    EXPECT_EQ(dlg->gauge()->GetId(), ID_SEND_GAUGE);
    EXPECT_EQ(dlg->gauge()->GetRange(), 100);
    EXPECT_EQ(dlg->hintPosition(), dlg->hintLine()->GetPosition());
    EXPECT_EQ(dlg->hintLine()->GetSize().x, 760);
    EXPECT_EQ(dlg->sendStatusLine()->GetLabelText(), "") << "nothing has failed yet";
}

// Each drag starts from where the previous one left P3, because a press at the old position would
// miss the point. Real_time is off so that the releases send nothing, which the last check
// confirms.
TEST_F(CurveEditorDialog, DraggingP3StopsAtItsNeighboursAndTheCanvasEdges) {
    open();
    dlg->editor().realTime = false;
    wxUIActionSimulator mouse;

    // The target is x -68, left of the canvas, which would mean an input below 0. P2 sits at input
    // 40, so P3 stops at 41 and keeps its output of 58.
    drag(mouse, kP3, {kP3.x - 300, kP3.y});
    EXPECT_EQ(dlg->editor().points.keyX[3], 41) << "P2's input + 1";
    EXPECT_EQ(dlg->editor().points.keyY[3], 58);

    const wxPoint p3 = {41 * 4, kP3.y};
    // The target x 322 corresponds to input 80, beyond P4 at 73, so the point stops at 72. The
    // inputs of neighbouring points must not meet or cross.
    drag(mouse, p3, {73 * 4 + 30, kP3.y});
    EXPECT_EQ(dlg->editor().points.keyX[3], 72) << "P4's input - 1";

    const wxPoint again = {72 * 4, kP3.y};
    drag(mouse, again, {72 * 4, -40});
    EXPECT_EQ(dlg->editor().points.keyY[3], 127) << "above the canvas";
    // The press is at y 0, where the point now is, and the release at 421 is below even the
    // margin, which ends at row 388. The output is clamped to 0 instead of going negative.
    drag(mouse, {72 * 4, 0}, {72 * 4, 381 + 40});
    EXPECT_EQ(dlg->editor().points.keyY[3], 0) << "below the canvas";
    EXPECT_EQ(dlg->editor().points.keyX[3], 72);

    // The other points did not move, and the column shows the new table.
    CurveKeyPoints expected = StartCurve;
    expected.keyX[3] = 72;
    expected.keyY[3] = 0;
    EXPECT_EQ(dlg->editor().points, expected);
    const ResponseTable table = tableOf(expected);
    for (std::size_t row = 0; row < OUTPUT_COLUMN_ROWS; ++row)
        EXPECT_EQ(dlg->outputBox(row)->GetValue(), wxString::Format("%d", table[OUTPUT_COLUMN_INPUTS[row]]));
    EXPECT_TRUE(sim_.received().empty()) << "Real_time was off";
}

TEST_F(CurveEditorDialog, EndPointsStayOnTheirInputs) {
    open();
    dlg->editor().realTime = false;
    wxUIActionSimulator mouse;

    // A press at x 1 is within reach of P0 at x 0. The release at y 231 gives output (381 - 231) /
    // 3 = 50, while its x of 200 is ignored because the end points move only vertically.
    drag(mouse, {1, 381 - 2}, {200, 381 - 3 * 50});
    EXPECT_EQ(dlg->editor().points.keyX[0], 0);
    EXPECT_EQ(dlg->editor().points.keyY[0], 50);
    EXPECT_EQ(dlg->editor().table[0], 50);

    drag(mouse, {507, 1}, {300, 381 + 100});
    EXPECT_EQ(dlg->editor().points.keyX[6], 127);
    EXPECT_EQ(dlg->editor().points.keyY[6], 0);
    for (int i = 1; i < 6; ++i) {
        EXPECT_EQ(dlg->editor().points.keyX[i], StartCurve.keyX[i]);
        EXPECT_EQ(dlg->editor().points.keyY[i], StartCurve.keyY[i]);
    }
}

// Four pixels is the first distance out of reach, tried on both sides of P3. A press on the canvas
// still updates the status row without hitting a point, so the two effects have to stay
// independent.
TEST_F(CurveEditorDialog, PressFourPixelsAwayStartsNoDragButSwapsTheStatusRow) {
    open();
    wxUIActionSimulator mouse;
    // Real_time on: the press shows the gauge at 0 in the hint line's place.
    mouse.MouseMove(onScreen({kP3.x + 4, kP3.y}));
    guitest::pump(30);
    mouse.MouseDown();
    EXPECT_TRUE(guitest::waitFor([&] { return gaugeShownAt(0); }));
    EXPECT_FALSE(dlg->editor().dragging);
    EXPECT_EQ(dlg->editor().selectedPoint, -1);
    // Moving with the button held must not drag anything, since the press hit no point.
    mouse.MouseMove(onScreen({kP3.x + 40, 20}));
    guitest::pump(60);
    mouse.MouseUp();
    guitest::pump(60);
    EXPECT_EQ(dlg->editor().points, StartCurve);
    EXPECT_EQ(dlg->gauge()->GetPosition(), dlg->hintPosition());
    EXPECT_TRUE(sim_.received().empty());

    // Real_time off (a click on its box): the press brings the hint line back.
    click(mouse, dlg->realTimeBox());
    ASSERT_TRUE(guitest::waitFor([&] { return !dlg->editor().realTime; }));
    mouse.MouseMove(onScreen({kP3.x - 4, kP3.y}));
    guitest::pump(30);
    mouse.MouseClick();
    EXPECT_TRUE(guitest::waitFor([&] { return dlg->hintLine()->IsShown() && !dlg->gauge()->IsShown(); }));
    EXPECT_FALSE(dlg->editor().dragging);
}

TEST_F(CurveEditorDialog, ReleaseSendsTheCurveOnlyWithRealTime) {
    open();
    wxUIActionSimulator mouse;
    // The release at (252, 147) puts P3 on input 63 and output 78. The check below that the table
    // differs from StartCurve's makes sure the message compared is that of an edited curve.
    drag(mouse, kP3, {kP3.x + 20, kP3.y - 60});
    ASSERT_TRUE(guitest::waitFor([&] { return sim_.received().size() == 1; }));
    EXPECT_EQ(sent()[0], messageOf(dlg->editor().table));
    EXPECT_NE(dlg->editor().table, tableOf(StartCurve));
    EXPECT_TRUE(gaugeShownAt(100));

    // A press on a point and its release send it even without a movement.
    const wxPoint p3 = onScreen({dlg->editor().points.keyX[3] * 4, 100});
    mouse.MouseMove(p3);
    guitest::pump(30);
    mouse.MouseClick();
    ASSERT_TRUE(guitest::waitFor([&] { return sim_.received().size() == 2; }));
    // This click was at y 100 while the point is drawn at y 147. Equal bytes show that a release
    // without a movement leaves the point alone instead of pulling it to the mouse.
    EXPECT_EQ(sent()[1], sent()[0]);

    click(mouse, dlg->realTimeBox());
    ASSERT_TRUE(guitest::waitFor([&] { return !dlg->editor().realTime; }));
    drag(mouse, {dlg->editor().points.keyX[3] * 4, 100}, {kP3.x, 300});
    // That nothing is sent cannot be waited for as an event, so time is given for a stray message
    // to arrive before the count is checked.
    guitest::pump(100);
    EXPECT_EQ(sim_.received().size(), 2u) << "nothing sent without Real_time";
    EXPECT_TRUE(notifier_.messages.empty());
}

// Takes one slot through its whole life by menu commands. Real_time stays off, so the single
// message received can only come from the slot's own Send, which does not depend on that setting.
TEST_F(CurveEditorDialog, SlotsKeepShowRestoreSendAndDelete) {
    open();
    dlg->editor().realTime = false;
    wxUIActionSimulator mouse;
    drag(mouse, kP3, {kP3.x, 0});  // P3 up to 127
    const CurveKeyPoints raised = dlg->editor().points;
    ASSERT_EQ(raised.keyY[3], 127);

    menu(ID_MENU_KEEP + 1);  // Curve1
    EXPECT_TRUE(dlg->editor().kept[0].occupied);
    // The caller owns the menu that is returned. Its ticks and enabled items reflect the slots at
    // the time it is built, so it is built again after each change to them.
    std::unique_ptr<wxMenu> context(dlg->buildContextMenu());
    EXPECT_TRUE(context->IsChecked(ID_MENU_KEEP + 1));
    EXPECT_TRUE(context->IsEnabled(ID_MENU_SHOW + 1));
    EXPECT_FALSE(context->IsChecked(ID_MENU_SHOW + 1));
    EXPECT_FALSE(context->IsEnabled(ID_MENU_SHOW + 2));
    EXPECT_FALSE(context->IsEnabled(ID_MENU_RESTORE + 2));

    // Shown, then the current curve moves back down: the kept one stays drawn in cyan.
    menu(ID_MENU_SHOW + 1);
    EXPECT_TRUE(dlg->editor().kept[0].shown);
    // The release at y 207 gives output (381 - 207) / 3 = 58, which is P3's original value, so the
    // current curve is StartCurve again and the kept one is clearly apart from it.
    drag(mouse, {kP3.x, 0}, kP3);
    ASSERT_EQ(dlg->editor().points, StartCurve);
    const ResponseTable keptTable = tableOf(raised);
    wxImage image = canvasImage();
    const int x = 50;  // input 50 lies under the raised curve, above the diagonal
    EXPECT_EQ(pixel(image, x * 4, (127 - keptTable[x]) * 3), kKept);
    context.reset(dlg->buildContextMenu());
    EXPECT_TRUE(context->IsChecked(ID_MENU_SHOW + 1));

    // Restore: the slot's curve becomes current; the slot keeps it.
    menu(ID_MENU_RESTORE + 1);
    // In the model a restore is merely requested and takes effect at the next redraw. Finding the
    // points changed right after the command shows that the menu handler redraws before it
    // returns.
    EXPECT_EQ(dlg->editor().points, raised);
    EXPECT_TRUE(dlg->editor().kept[0].occupied);

    // Send: the slot's table goes out; the current curve is untouched.
    drag(mouse, {kP3.x, 0}, {kP3.x, 300});
    const CurveKeyPoints lowered = dlg->editor().points;
    menu(ID_MENU_SEND + 1);
    ASSERT_EQ(sim_.received().size(), 1u);
    EXPECT_EQ(sent()[0], messageOf(keptTable));
    EXPECT_EQ(dlg->editor().points, lowered);
    EXPECT_TRUE(gaugeShownAt(100));

    // Delete: empty again, its menu items disabled, the cyan curve gone.
    menu(ID_MENU_DELETE + 1);
    EXPECT_FALSE(dlg->editor().kept[0].occupied);
    context.reset(dlg->buildContextMenu());
    for (int base : {ID_MENU_SHOW, ID_MENU_RESTORE, ID_MENU_SEND, ID_MENU_DELETE})
        EXPECT_FALSE(context->IsEnabled(base + 1)) << base;
    EXPECT_TRUE(context->IsEnabled(ID_MENU_KEEP + 1));
    EXPECT_FALSE(context->IsChecked(ID_MENU_KEEP + 1));
    image = canvasImage();
    // Only the absence of the cyan is required, because the grid or something else may be drawn at
    // this spot.
    EXPECT_NE(pixel(image, x * 4, (127 - keptTable[x]) * 3), kKept);
}

TEST_F(CurveEditorDialog, F1ShowsTheHelpItsOpenerGave) {
    open();
    int shown = 0;
    wxUIActionSimulator keys;
    // The focus is put on a child control on purpose: the key press arrives there first and must
    // still bring up the help of the dialog.
    dlg->builtinList()->SetFocus();
    ASSERT_TRUE(guitest::waitFor([&] { return wxWindow::FindFocus() == dlg->builtinList(); }));
    keys.Char(WXK_F1);  // without help given: nothing happens
    guitest::pump(50);
    dlg->setHelp([&] { ++shown; });
    keys.Char(WXK_F1);
    EXPECT_TRUE(guitest::waitFor([&] { return shown == 1; }));
}

TEST_F(CurveEditorDialog, ContextMenuOpensOnlyOverTheCanvas) {
    open();
    int opened = 0;
    wxUIActionSimulator mouse;
    // Counts menus that really open. Submenus have a parent and are left out, so that one right
    // click counts once. Skip() leaves the event to its normal handling as well.
    dlg->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        event.Skip();
        if (event.GetMenu() && event.GetMenu()->GetParent()) return;  // a submenu
        ++opened;
        // An open popup menu holds up the code that opened it until it is closed. The Escape is
        // therefore queued from inside the event, to be sent while the menu is up; without it the
        // test would hang here.
        dlg->CallAfter([&] { mouse.Char(WXK_ESCAPE); });
    });

    // Over the dialog's own area beside the header labels: no menu.
    const wxRect header = dlg->canvas()->GetScreenRect();
    mouse.MouseMove(header.x + 20, header.y - 12);
    guitest::pump(30);
    mouse.MouseClick(wxMOUSE_BTN_RIGHT);
    guitest::pump(300);
    EXPECT_EQ(opened, 0);

    mouse.MouseMove(onScreen({300, 100}));
    guitest::pump(30);
    mouse.MouseClick(wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(guitest::waitFor([&] { return opened == 1; }));
    guitest::pump(100);

    // The menu's items, kinds and labels.
    std::unique_ptr<wxMenu> context(dlg->buildContextMenu());
    wxMenuItemList& items = context->GetMenuItems();
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items[0]->GetId(), ID_MENU_NEW);
    EXPECT_EQ(items[0]->GetItemLabel(), "&New");
    EXPECT_TRUE(items[1]->IsSeparator());
    struct {
        std::size_t position;
        int id;
        const char* label;
        wxItemKind kind;
    } submenus[] = {{2, ID_MENU_KEEP, "&Keep Curve", wxITEM_CHECK},
                    {3, ID_MENU_SHOW, "&Show Curve", wxITEM_CHECK},
                    {4, ID_MENU_RESTORE, "&Restore Curve", wxITEM_RADIO},
                    {6, ID_MENU_SEND, "&Send", wxITEM_NORMAL},
                    {7, ID_MENU_DELETE, "&Delete", wxITEM_NORMAL}};
    for (const auto& s : submenus) {
        wxMenuItem* item = items[s.position];
        EXPECT_EQ(item->GetId(), s.id);
        EXPECT_EQ(item->GetItemLabel(), s.label);
        ASSERT_TRUE(item->IsSubMenu());
        wxMenuItemList& slots = item->GetSubMenu()->GetMenuItems();
        ASSERT_EQ(slots.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(slots[k]->GetId(), s.id + 1 + k);
            EXPECT_EQ(slots[k]->GetItemLabel(), wxString::Format("&Curve%d", k + 1));
            EXPECT_EQ(slots[k]->GetKind(), s.kind);
        }
    }
    EXPECT_TRUE(items[5]->IsSeparator());
    EXPECT_TRUE(items[8]->IsSeparator());
    EXPECT_EQ(items[9]->GetId(), ID_MENU_CANCEL);
    EXPECT_EQ(items[9]->GetItemLabel(), "&Cancel  ");
    // wx ticks the first item of a radio group by itself. The tick does not mean that slot 0 holds
    // a curve or was restored.
    EXPECT_TRUE(context->IsChecked(ID_MENU_RESTORE + 1)) << "the radio group's first item";
}

// Every slot is kept and shown before loading, so the checks afterwards prove that the load
// emptied them. The file holds a built-in curve's points, which gives known values to compare
// with.
TEST_F(CurveEditorDialog, LoadFromEitherListEmptiesTheSlots) {
    const CurveKeyPoints filePoints = BuiltinCurves[8].points;  // Expand
    writeCurve("expand.crv", filePoints);
    open();
    for (int k = 0; k < KEPT_CURVE_SLOTS; ++k) {
        menu(ID_MENU_KEEP + 1 + k);
        menu(ID_MENU_SHOW + 1 + k);
    }

    ASSERT_EQ(fileEntries(), std::vector<wxString>{"expand.crv"});
    choose(dlg->fileList(), 0);
    EXPECT_EQ(dlg->editor().listSource, ListSource::File);
    EXPECT_EQ(dlg->nameBox()->GetValue(), "expand.crv");
    press(ID_CURVE_LOAD, [&] { return dlg->editor().points == filePoints; });
    std::unique_ptr<wxMenu> context(dlg->buildContextMenu());
    for (int k = 0; k < KEPT_CURVE_SLOTS; ++k) {
        EXPECT_FALSE(dlg->editor().kept[k].occupied);
        for (int base : {ID_MENU_SHOW, ID_MENU_RESTORE, ID_MENU_SEND, ID_MENU_DELETE})
            EXPECT_FALSE(context->IsEnabled(base + 1 + k));
    }
    EXPECT_EQ(dlg->outputBox(5)->GetValue(), wxString::Format("%d", tableOf(filePoints)[50]));

    // The first load emptied the slots, so they are filled again; otherwise the check after the
    // second load would pass without proving anything.
    for (int k = 0; k < KEPT_CURVE_SLOTS; ++k) menu(ID_MENU_KEEP + 1 + k);
    choose(dlg->builtinList(), 3);  // Hard2
    EXPECT_EQ(dlg->editor().listSource, ListSource::Builtin);
    EXPECT_EQ(dlg->fileList()->GetSelection(), wxNOT_FOUND) << "the other list's selection is cleared";
    EXPECT_EQ(dlg->nameBox()->GetValue(), "Hard2.crv");
    press(ID_CURVE_LOAD, [&] { return dlg->editor().points == BuiltinCurves[3].points; });
    for (int k = 0; k < KEPT_CURVE_SLOTS; ++k) EXPECT_FALSE(dlg->editor().kept[k].occupied);
    EXPECT_TRUE(sim_.received().empty()) << "loading sends nothing";

    choose(dlg->fileList(), 0);
    EXPECT_EQ(dlg->builtinList()->GetSelection(), wxNOT_FOUND);
}

TEST_F(CurveEditorDialog, SendFromTheListsLeavesTheEditorsCurve) {
    writeCurve("hard1.crv", BuiltinCurves[4].points);
    open();
    dlg->editor().realTime = false;
    wxUIActionSimulator mouse;
    // Edits the curve first, so that it differs from both curves sent below. A Send that loaded
    // its curve into the editor, or sent the editor's own, would then be noticed.
    drag(mouse, kP3, {kP3.x, 30});
    const CurveKeyPoints edited = dlg->editor().points;

    // Send with nothing chosen does nothing.
    {
        NoDialogs none;
        // The event is handled before the block ends, so a dialog it opened would fall within the
        // lifetime of the NoDialogs guard.
        wxCommandEvent send(wxEVT_BUTTON, ID_CURVE_SEND);
        dlg->ProcessWindowEvent(send);
    }
    EXPECT_TRUE(sim_.received().empty());
    EXPECT_FALSE(dlg->gauge()->IsShown());

    choose(dlg->builtinList(), 6);  // Fixup2: 100 for every input
    press(ID_CURVE_SEND, [&] { return sim_.received().size() == 1; });
    std::vector<std::uint8_t> fixup2(CURVE_MESSAGE_HEADER.begin(), CURVE_MESSAGE_HEADER.end());
    // The message is put together by hand: the header, one data byte for each of the 128 inputs
    // (0x64 is 100), and 0xF7, which ends a System Exclusive message. This checks the bytes
    // without relying on buildCurveMessage.
    fixup2.insert(fixup2.end(), 128, 0x64);
    fixup2.push_back(0xF7);
    EXPECT_EQ(sent()[0], fixup2);
    EXPECT_TRUE(gaugeShownAt(100));

    choose(dlg->fileList(), 0);
    press(ID_CURVE_SEND, [&] { return sim_.received().size() == 2; });
    EXPECT_EQ(sent()[1], messageOf(tableOf(BuiltinCurves[4].points)));
    EXPECT_EQ(dlg->editor().points, edited);
    EXPECT_EQ(dlg->editor().table, tableOf(edited));
}

TEST_F(CurveEditorDialog, DeleteTheLastAndTheOnlyFileThenSendWithoutSelection) {
    // Three files, oldest first in the list.
    const auto now = fs::file_time_type::clock::now();
    const char* names[] = {"a.crv", "b.crv", "c.crv"};
    for (int i = 0; i < 3; ++i) {
        writeCurve(names[i], BuiltinCurves[i].points);
        // Files written in quick succession can get equal time stamps, which would leave their
        // order open. Explicit times of 3, 2 and 1 hours ago fix it as a, b, c.
        fs::last_write_time(dir_.path() / "Korvo" / "crv" / names[i], now - std::chrono::hours(3 - i));
    }
    open();
    ASSERT_EQ(fileEntries(), (std::vector<wxString>{"a.crv", "b.crv", "c.crv"}));

    // Deleting asks first, as the library does; No keeps the file.
    choose(dlg->fileList(), 2);
    wxTEST_DIALOG(press(ID_CURVE_DELETE, [] { return true; }), curveQuestion(DELETE_FILES_QUESTION, wxID_NO));
    guitest::pump(50);
    EXPECT_TRUE(fs::exists(dir_.path() / "Korvo" / "crv" / "c.crv"));
    EXPECT_EQ(dlg->fileList()->GetCount(), 3u);

    // The last entry: the one above it is selected.
    wxTEST_DIALOG(press(ID_CURVE_DELETE, [&] { return dlg->fileList()->GetCount() == 2; }),
                  curveQuestion(DELETE_FILES_QUESTION, wxID_YES));
    EXPECT_FALSE(fs::exists(dir_.path() / "Korvo" / "crv" / "c.crv"));
    // Entry 2 of 3 was deleted, so there is no successor to move up and the selection goes to
    // index 1. In the next step entry 0 of 2 goes, and index 0 is kept because b.crv moves into
    // it.
    EXPECT_EQ(dlg->fileList()->GetSelection(), 1);
    EXPECT_EQ(dlg->nameBox()->GetValue(), "b.crv");

    // An entry in front: the one that moved into its place.
    choose(dlg->fileList(), 0);
    wxTEST_DIALOG(press(ID_CURVE_DELETE, [&] { return dlg->fileList()->GetCount() == 1; }),
                  curveQuestion(DELETE_FILES_QUESTION, wxID_YES));
    EXPECT_EQ(fileEntries(), std::vector<wxString>{"b.crv"});
    EXPECT_EQ(dlg->fileList()->GetSelection(), 0);
    EXPECT_EQ(dlg->nameBox()->GetValue(), "b.crv");

    // The only one: the name box is emptied and nothing stays selected.
    wxTEST_DIALOG(press(ID_CURVE_DELETE, [&] { return dlg->fileList()->GetCount() == 0; }),
                  curveQuestion(DELETE_FILES_QUESTION, wxID_YES));
    EXPECT_EQ(dlg->nameBox()->GetValue(), "");
    EXPECT_EQ(dlg->fileList()->GetSelection(), wxNOT_FOUND);
    EXPECT_TRUE(fs::is_empty(dir_.path() / "Korvo" / "crv"));

    // Delete with no selection does nothing; Send sends the editor's curve.
    press(ID_CURVE_DELETE, [] { return true; });
    // The list source is still File although no selection is left. In that state Send takes the
    // editor's curve, which is StartCurve because nothing was loaded in this test.
    press(ID_CURVE_SEND, [&] { return sim_.received().size() == 1; });
    EXPECT_EQ(sent()[0], messageOf(tableOf(StartCurve)));
    EXPECT_TRUE(gaugeShownAt(100));
}

TEST_F(CurveEditorDialog, DeletingAFileAlreadyGoneRefreshesTheList) {
    writeCurve("a.crv", StartCurve);
    writeCurve("b.crv", StartCurve);
    fs::last_write_time(dir_.path() / "Korvo" / "crv" / "a.crv",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    open();
    ASSERT_EQ(fileEntries(), (std::vector<wxString>{"a.crv", "b.crv"}));
    // Removed behind the dialog's back, so the list still shows two entries. Deleting the missing
    // file must count as done: no error box is expected, the list is read again, and the selection
    // falls from index 1 to 0.
    fs::remove(dir_.path() / "Korvo" / "crv" / "b.crv");
    choose(dlg->fileList(), 1);
    wxTEST_DIALOG(press(ID_CURVE_DELETE, [&] { return dlg->fileList()->GetCount() == 1; }),
                  curveQuestion(DELETE_FILES_QUESTION, wxID_YES));
    EXPECT_EQ(dlg->fileList()->GetSelection(), 0);
    EXPECT_EQ(dlg->nameBox()->GetValue(), "a.crv");
}

TEST_F(CurveEditorDialog, NewAndDefaultAskBeforeSending) {
    open();
    // Loads another curve first, since a reset from StartCurve to StartCurve would not show that
    // "New" did anything.
    choose(dlg->builtinList(), 0);
    press(ID_CURVE_LOAD, [&] { return dlg->editor().points == BuiltinCurves[0].points; });

    // No: the reset curve stays, nothing is sent.
    wxTEST_DIALOG(press(ID_CURVE_NEW, [&] { return dlg->editor().points == StartCurve; }),
                  curveQuestion("The file will be Send! Are you sure?", wxID_NO));
    guitest::pump(50);
    EXPECT_TRUE(sim_.received().empty());
    // Row 3 stands for input 30. The column shows the identity again, so the reset reached the
    // display even though sending was refused.
    EXPECT_EQ(dlg->outputBox(3)->GetValue(), "30");

    // The menu's "New" is the same; Yes sends.
    dlg->editor().loadBuiltin(0);
    wxTEST_DIALOG(menu(ID_MENU_NEW), curveQuestion("The file will be Send! Are you sure?", wxID_YES));
    ASSERT_EQ(sim_.received().size(), 1u);
    EXPECT_EQ(sent()[0], messageOf(tableOf(StartCurve)));
    EXPECT_TRUE(gaugeShownAt(100));

    // Default: everything back to the start, then the question.
    menu(ID_MENU_KEEP + 2);
    // SetValue on a check box sends no event, so the box and the editor's flag are each changed by
    // hand. Default has to bring both back, and they are checked separately below.
    dlg->gridBox()->SetValue(false);
    dlg->editor().showGrid = false;
    dlg->editor().realTime = false;
    dlg->realTimeBox()->SetValue(false);
    choose(dlg->builtinList(), 9);
    dlg->editor().loadBuiltin(9);
    wxTEST_DIALOG(press(ID_CURVE_DEFAULT, [&] { return dlg->editor().points == StartCurve; }),
                  curveQuestion("The default crv file will be Send! Are you sure?", wxID_NO));
    EXPECT_TRUE(dlg->gridBox()->GetValue() && dlg->vertexBox()->GetValue() && dlg->realTimeBox()->GetValue());
    EXPECT_TRUE(dlg->editor().showGrid && dlg->editor().realTime);
    EXPECT_FALSE(dlg->editor().kept[2].occupied);
    EXPECT_EQ(dlg->editor().listSource, ListSource::None);
    EXPECT_EQ(dlg->builtinList()->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(sim_.received().size(), 1u);

    // The curve is already StartCurve here, so waiting for the points would succeed before the
    // click had any effect. The second message is what shows that it was handled.
    wxTEST_DIALOG(press(ID_CURVE_DEFAULT, [&] { return sim_.received().size() == 2; }),
                  curveQuestion("The default crv file will be Send! Are you sure?", wxID_YES));
    EXPECT_EQ(sent()[1], messageOf(tableOf(StartCurve)));
}

TEST_F(CurveEditorDialog, SaveWritesTheCurveUnderTheConfirmedName) {
    open();
    choose(dlg->builtinList(), 1);  // Soft1
    press(ID_CURVE_LOAD, [&] { return dlg->editor().points == BuiltinCurves[1].points; });

    // Cancelled: nothing is written.
    wxTEST_DIALOG(press(ID_CURVE_SAVE, [] { return true; }), ExpectFilename(dlg, ""));
    EXPECT_TRUE(fs::is_empty(dir_.path() / "Korvo" / "crv"));

    wxTEST_DIALOG(press(ID_CURVE_SAVE, [&] { return dlg->fileList()->GetCount() == 1; }),
                  ExpectFilename(dlg, "mine"));
    const fs::path file = dir_.path() / "Korvo" / "crv" / "mine.crv";
    ASSERT_TRUE(fs::exists(file));
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(readWholeFile(file.string(), bytes));
    EXPECT_EQ(bytes, encodeCurveFile(tableOf(BuiltinCurves[1].points), BuiltinCurves[1].points));
    EXPECT_EQ(dlg->nameBox()->GetValue(), "mine.crv");
    EXPECT_EQ(fileEntries(), std::vector<wxString>{"mine.crv"});
    EXPECT_TRUE(sim_.received().empty());
}

TEST_F(CurveEditorDialog, SaveThatCannotWriteSaysWhy) {
    // A folder stands where the file would go: the write fails, and the user is told.
    const fs::path blocked = dir_.path() / "Korvo" / "crv" / "blocked.crv";
    // The folder is given content because an empty one could simply be removed or replaced on some
    // systems, and the save might then succeed.
    fs::create_directories(blocked / "inside");
    open();
    const wxString nameBefore = dlg->nameBox()->GetValue();
    // Three dialogs are expected, in this order: the name, the question whether to replace, and
    // the error. Answering Yes to the replacement is what leads to the write that fails.
    wxTEST_DIALOG(press(ID_CURVE_SAVE, [] { return true; }), ExpectFilename(dlg, "blocked"),
                  guitest::question("The file have existed, Replace it?", wxID_YES),
                  ExpectBox("blocked.crv", CURVE_EDITOR_CAPTION, wxID_OK, wxOK | wxICON_ERROR, true));
    EXPECT_TRUE(fs::is_directory(blocked / "inside")) << "what was there is left alone";
    EXPECT_EQ(dlg->nameBox()->GetValue(), nameBefore);
}

TEST_F(CurveEditorDialog, ForeignCurveFileIsExplainedAndChangesNothing) {
    const fs::path crv = dir_.path() / "Korvo" / "crv";
    std::ofstream(crv / "short.crv") << "not a curve";
    // The right size, but a table entry of 200 (it would be a status byte on the line).
    ResponseTable badTable = tableOf(StartCurve);
    std::vector<std::uint8_t> bytes = encodeCurveFile(badTable, StartCurve);
    // At four bytes an entry, offset 40 is where entry 10 of the table starts. The length of the
    // file stays right, so only a check of the values can refuse it.
    bytes[4 * 10] = 200;
    std::ofstream(crv / "wild.crv", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    open();
    dlg->editor().loadBuiltin(4);
    dlg->editor().keep(0);
    dlg->editor().keep(1);
    // The curve and slots were changed directly in the editor object, past the dialog's handlers,
    // so the redraw has to be asked for.
    dlg->redrawCanvas();
    // A copy, not a reference: the checks in the loop compare the live editor with this state, and
    // a reference would always agree with itself.
    const CurveEditor before = dlg->editor();

    for (const char* name : {"short.crv", "wild.crv"}) {
        SCOPED_TRACE(name);
        // The two files are written moments apart, so their order in the list is not fixed and the
        // entry is looked up by name.
        const int index = dlg->fileList()->FindString(name);
        ASSERT_NE(index, wxNOT_FOUND);
        choose(dlg->fileList(), index);
        wxTEST_DIALOG(press(ID_CURVE_LOAD, [] { return true; }),
                      ExpectBox(name, CURVE_EDITOR_CAPTION, wxID_OK, wxOK | wxICON_ERROR, true));
        wxTEST_DIALOG(press(ID_CURVE_SEND, [] { return true; }),
                      ExpectBox("not a usable curve file", CURVE_EDITOR_CAPTION, wxID_OK, wxOK | wxICON_ERROR, true));
        EXPECT_EQ(dlg->editor().points, before.points);
        EXPECT_EQ(dlg->editor().table, before.table);
        EXPECT_TRUE(dlg->editor().kept[0].occupied && dlg->editor().kept[1].occupied);
        EXPECT_FALSE(dlg->gauge()->IsShown());
        EXPECT_TRUE(sim_.received().empty());
        EXPECT_TRUE(fs::exists(crv / name)) << "the file is left as it is";
    }
}

// Without an output every send is told in the status line, never in a box: drag after
// drag, and whichever way the output is missing. A send that goes out clears the line.
TEST_F(CurveEditorDialog, FailedSendsAreToldInTheStatusLineNotInBoxes) {
    WxMidiNotifier boxes;  // the program's notifier: it would show the "not opened" box
    ports_.setNotifier(boxes);
    open(false);
    NoDialogs noBoxes(dlg);
    const auto status = [&] {
        wxString text = dlg->sendStatusLine()->GetLabelText();
        text.Replace("\n", " ");
        return text;
    };
    const auto saying = [](SendOutcome outcome) {
        CurveSendResult r;
        r.outcome = outcome;
        wxString text = wxString::FromUTF8(curveSendStatusText(r));
        text.Replace("\n", " ");
        return text;
    };
    EXPECT_EQ(status(), "");
    EXPECT_TRUE(dlg->sendStatusLine()->IsShown());

    wxUIActionSimulator mouse;
    drag(mouse, kP3, {kP3.x, kP3.y - 30});
    EXPECT_TRUE(guitest::waitFor([&] { return status() == saying(SendOutcome::NoDevice); })) << status();
    EXPECT_TRUE(gaugeShownAt(0));
    {
        // Every line is on show, the advice to choose an output with Device included.
        wxStaticText* line = dlg->sendStatusLine();
        const int lines = static_cast<int>(line->GetLabel().Freq('\n')) + 1;
        EXPECT_GE(lines, 2) << line->GetLabel();
        EXPECT_GE(line->GetSize().y, lines * line->GetCharHeight()) << line->GetLabel();
        EXPECT_LE(line->GetRect().GetBottom(), dlg->GetClientSize().y);
        // Nor can the window be made so small that they are cut.
        const wxSize before = dlg->GetSize();
        dlg->SetSize(wxSize(200, 200));
        guitest::pump(50);
        EXPECT_GE(line->GetSize().y, lines * line->GetCharHeight());
        EXPECT_LE(line->GetRect().GetBottom(), dlg->GetClientSize().y);
        dlg->SetSize(before);
        guitest::pump(50);
    }
    drag(mouse, {kP3.x, kP3.y - 30}, kP3);
    guitest::pump(50);
    EXPECT_EQ(status(), saying(SendOutcome::NoDevice)) << "the second drag tells it the same way";

    // The Device dialog was used but found nothing there.
    chooseDevices(ports_, 0, 7);
    choose(dlg->builtinList(), 2);
    press(ID_CURVE_SEND, [&] { return status() == saying(SendOutcome::OpenFailed); });

    chooseDevices(ports_);
    press(ID_CURVE_SEND, [&] { return gaugeShownAt(100); });
    EXPECT_EQ(status(), "");
    EXPECT_EQ(sent().size(), 1u);
    ports_.setNotifier(notifier_);
}

TEST_F(CurveEditorDialog, CanvasPixelsOfAKnownCurve) {
    open();
    // StartCurve with grid and markers: markers on the points, grid lines, background.
    const wxImage image = canvasImage();
    ASSERT_EQ(image.GetWidth(), 510);
    ASSERT_EQ(image.GetHeight(), 381 + 8);
    // The marker of P3 (corner at (225, 202)): white, light grey and navy pixels.
    EXPECT_EQ(pixel(image, 225 + 3, 202 + 3), kWhite);
    EXPECT_EQ(pixel(image, 225 + 2, 202 + 1), kLightGrey);
    EXPECT_EQ(pixel(image, 225 + 4, 202 + 9), kNavy);
    // P0's marker is raised (corner at (-4, 373)) and P6's lowered (corner at (501, -3)).
    EXPECT_EQ(pixel(image, -4 + 4, 373 + 3), kWhite);
    // The margin under the scale shows the lower rows of markers at output 0.
    EXPECT_NE(pixel(image, -4 + 4, 373 + 10), kBlack) << "P0's marker reaches below the scale";
    EXPECT_EQ(pixel(image, 501 + 3, -3 + 3), kWhite);
    // Grid lines run along y 24 and x 40. The last point, (300, 50), lies between the lines and
    // far from the curve, which passes x 300 at y 156, so it shows plain background.
    EXPECT_EQ(pixel(image, 100, 24), kGrid);
    EXPECT_EQ(pixel(image, 40, 100), kGrid);
    EXPECT_EQ(pixel(image, 300, 50), kBlack);

    // Grid and markers off: the yellow diagonal alone, through (4i, 381 - 3i).
    dlg->gridBox()->SetValue(false);
    wxCommandEvent grid(wxEVT_CHECKBOX, ID_SHOW_GRID);
    dlg->ProcessWindowEvent(grid);
    dlg->vertexBox()->SetValue(false);
    // The event itself carries no tick, and it is used again below after the box was set back on.
    // The handler therefore has to read the state from the box.
    wxCommandEvent vertex(wxEVT_CHECKBOX, ID_SHOW_VERTEX);
    dlg->ProcessWindowEvent(vertex);
    const wxImage plain = canvasImage();
    EXPECT_EQ(pixel(plain, 100, 24), kBlack);
    EXPECT_EQ(pixel(plain, 225 + 3, 202 + 3), kBlack);
    for (int input : {23, 45, 64, 93, 113}) {
        const int x = input * 4, y = 381 - 3 * input;
        EXPECT_EQ(pixel(plain, x, y), kYellow) << "vertex of input " << input;
        // Two pixels wide: a yellow neighbour straight above or below.
        EXPECT_TRUE(pixel(plain, x, y - 1) == kYellow || pixel(plain, x, y + 1) == kYellow) << input;
        // The line is two pixels wide, so four pixels above and below it the background must show.
        // This catches a line drawn too thick as well as leftovers of the grid or markers.
        EXPECT_EQ(pixel(plain, x, y - 4), kBlack) << input;
        EXPECT_EQ(pixel(plain, x, y + 4), kBlack) << input;
    }

    // What reaches the screen is the same picture.
    wxScreenDC screen;
    wxBitmap shot(510, 381 + 8, 24);
    {
        // The inner block ends the memory DC, which releases the bitmap, before the bitmap is
        // converted to an image.
        wxMemoryDC memory(shot);
        const wxPoint origin = dlg->canvas()->GetScreenPosition();
        memory.Blit(0, 0, 510, 381 + 8, &screen, origin.x, origin.y);
    }
    const wxImage onScreen = shot.ConvertToImage();
    for (const wxPoint& p : {wxPoint(92, 312), wxPoint(256, 189), wxPoint(256, 185), wxPoint(100, 24)})
        EXPECT_EQ(pixel(onScreen, p.x, p.y), pixel(plain, p.x, p.y)) << p.x << "," << p.y;

    // Hard2 with markers: the dotted control polygon runs from P1 (20, 279) to P2 (60, 198).
    dlg->vertexBox()->SetValue(true);
    dlg->ProcessWindowEvent(vertex);
    dlg->editor().loadBuiltin(3);
    dlg->redrawCanvas();
    const wxImage hard2 = canvasImage();
    int magenta = 0, black = 0;
    // These columns keep clear of the markers, which are 13 pixels wide: P1's covers x 13 to 25
    // and P2's x 53 to 65. At x 32 the polygon is at y 279 - 24 = 255. Three rows are read per
    // column, because rounding may put a dot one pixel off, and both dots and gaps must turn up.
    for (int x = 32; x <= 48; ++x) {
        const int y = 279 + (198 - 279) * (x - 20) / 40;
        for (int dy = -1; dy <= 1; ++dy) {
            magenta += pixel(hard2, x, y + dy) == wxColour(250, 0, 250);
            black += pixel(hard2, x, y + dy) == kBlack;
        }
    }
    EXPECT_GE(magenta, 8) << "dots along the polygon";
    EXPECT_GE(black, 8) << "gaps between the dots";
    const ResponseTable table = tableOf(BuiltinCurves[3].points);
    EXPECT_EQ(pixel(hard2, 4 * 100, (127 - table[100]) * 3), kYellow);
}

TEST_F(CurveEditorDialog, IdleTimeDoesNotRedraw) {
    open();
    ASSERT_TRUE(guitest::waitFor([&] { return !dlg->canvasStale(); }));
    // The count is taken only after the first drawing has settled. Taken earlier, a redraw still
    // due from opening the dialog would look like needless idle work.
    const unsigned long before = dlg->redrawCount();
    guitest::pump(400);
    EXPECT_EQ(dlg->redrawCount(), before) << "nothing changed, nothing drawn";

    // A change made without a redraw is drawn at the next idle time, once.
    dlg->editor().points.keyY[3] = 100;
    // Marks the canvas as out of date without drawing. Several idle periods pass in the waits
    // below, so a count of exactly one more shows that the mark is cleared by the redraw.
    dlg->invalidateCanvas();
    EXPECT_TRUE(guitest::waitFor([&] { return dlg->redrawCount() == before + 1; }));
    guitest::pump(200);
    EXPECT_EQ(dlg->redrawCount(), before + 1);
    EXPECT_EQ(dlg->outputBox(6)->GetValue(), wxString::Format("%d", dlg->editor().table[60]));
}

// Run modally as the main window runs it: "Exit" ends it with wxID_CANCEL.
TEST_F(CurveEditorDialog, ExitEndsTheModalEditor) {
    // A separate editor on the stack, run modally; the fixture's open() is not used, so dlg stays
    // null. The timer is declared after it and thus destroyed first, and cannot fire on an editor
    // that is gone.
    Ccurve editor(nullptr);
    wxUIActionSimulator mouse;
    // Should the click go astray, the editor is ended anyway rather than blocking the run.
    wxTimer rescue;
    rescue.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { editor.EndModal(wxID_ABORT); });
    rescue.StartOnce(8000);
    // ShowModal does not return until the editor ends, so the click is queued beforehand and runs
    // inside the modal loop. If it misses, the timer ends the dialog with wxID_ABORT and the final
    // comparison fails.
    editor.CallAfter([&] {
        ASSERT_TRUE(guitest::waitFor([&] { return editor.IsShownOnScreen(); }));
        guitest::pump(100);
        click(mouse, editor.FindWindow(wxID_CANCEL));
    });
    EXPECT_EQ(editor.ShowModal(), wxID_CANCEL);
}

// The editor opens with the focus on the canvas; Enter or Escape there still leaves it
// through "Exit", as soon as it is open.
TEST_F(CurveEditorDialog, EnterOrEscapeAtOnceLeaves) {
    for (int key : {WXK_RETURN, WXK_ESCAPE}) {
        SCOPED_TRACE(key);
        Ccurve editor(nullptr);
        wxUIActionSimulator keys;
        wxTimer rescue;
        rescue.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { editor.EndModal(wxID_ABORT); });
        rescue.StartOnce(8000);
        editor.CallAfter([&] {
            ASSERT_TRUE(guitest::waitFor([&] { return editor.IsShownOnScreen() && editor.canvas()->HasFocus(); }));
            keys.Char(key);
        });
        EXPECT_EQ(editor.ShowModal(), wxID_CANCEL);
    }
}

// The main window's "V.Curve" and the hidden "A.T Curve" open the same editor over it.
TEST(CurveEditorButtons, BothOpenTheEditorOverTheMainWindow) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    auto* main = new Tonarix(nullptr);
    class ExpectEditor : public wxExpectModalBase<Ccurve, ExpectEditor> {
    public:
        explicit ExpectEditor(wxWindow* parent) : parent_(parent) {}

    protected:
        // Inspects the editor without showing it, and returning wxID_CANCEL lets the main window
        // carry on as if the user had left through "Exit".
        int OnInvoked(Ccurve* editor) const override {
            EXPECT_EQ(editor->GetParent(), parent_);
            EXPECT_EQ(editor->GetId(), ID_CURVE_DIALOG);
            EXPECT_EQ(editor->GetTitle(), "V.Curve");
            EXPECT_EQ(editor->editor().points, StartCurve);
            return wxID_CANCEL;
        }

    private:
        wxWindow* parent_;
    };
    for (int id : {ID_VCURVE, ID_ATCURVE}) {
        SCOPED_TRACE(id);
        // The button event is sent straight to the main window because a hidden button cannot be
        // clicked with the mouse. Both ids go the same way, so their results can be compared.
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(main->FindWindow(id));
        wxTEST_DIALOG(main->ProcessWindowEvent(click), ExpectEditor(main));
    }
    main->Destroy();
    // Lets the queued deletion of the main window take place before the working directory and the
    // scratch folder are given up.
    guitest::pump(30);
}

// Without the mouse: Tab reaches the canvas, the keys choose and move a key point as a
// drag would, Real_time sends when the key is let go, and the Menu key opens the menu.
TEST_F(CurveEditorDialog, TheCurveCanBeShapedByKeyboard) {
    open();
    wxUIActionSimulator keys;
    dlg->canvas()->SetFocus();
    ASSERT_TRUE(guitest::waitFor([&] { return dlg->canvas()->HasFocus(); }));

    keys.Char('4');  // P3
    keys.Char(WXK_UP, wxMOD_SHIFT);
    keys.Char(WXK_RIGHT, wxMOD_CONTROL);
    ASSERT_TRUE(guitest::waitFor([&] { return dlg->editor().points.keyY[3] == 68; }));
    EXPECT_EQ(dlg->editor().points.keyX[3], 59);
    EXPECT_EQ(dlg->canvas()->GetLabel(), "Key point 4 of 7: input 59, output 68");
    // Let go with Real_time on: the curve went to the instrument.
    ASSERT_TRUE(guitest::waitFor([&] { return !sim_.received().empty(); }));
    EXPECT_EQ(sent().back(), messageOf(dlg->editor().table));

    // End puts the output at the top; the end points keep their inputs.
    keys.Char(WXK_RIGHT);
    keys.Char(WXK_RIGHT);
    keys.Char(WXK_RIGHT);
    keys.Char(WXK_END);
    ASSERT_TRUE(guitest::waitFor([&] { return dlg->editor().keyboardPoint == 6 && dlg->editor().points.keyY[6] == 127; }));
    keys.Char(WXK_LEFT, wxMOD_CONTROL);
    guitest::pump(50);
    EXPECT_EQ(dlg->editor().points.keyX[6], 127);

    // The read-only output column is not among the Tab stops.
    for (std::size_t row = 0; row < OUTPUT_COLUMN_ROWS; ++row) EXPECT_FALSE(dlg->outputBox(row)->AcceptsFocusFromKeyboard());

    int opened = 0;
    dlg->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        event.Skip();
        if (event.GetMenu() && event.GetMenu()->GetParent()) return;
        ++opened;
        dlg->CallAfter([&] { keys.Char(WXK_ESCAPE); });
    });
    keys.Char(WXK_F10, wxMOD_SHIFT);
    EXPECT_TRUE(guitest::waitFor([&] { return opened == 1; }));
}

// The texts of the input column and the hint line are read: at least 4.5:1 against what
// they stand on, measured from the screen's pixels (a greyed box fell short of it).
TEST_F(CurveEditorDialog, TheColumnsAndTheHintLineAreReadable) {
    open();
    const auto contrastOnScreen = [](wxWindow* w) { return guitest::textContrast(guitest::screenPixels(w->GetScreenRect())); };
    EXPECT_GE(contrastOnScreen(dlg->hintLine()), READABLE_CONTRAST);
    EXPECT_GE(contrastOnScreen(dlg->inputBox(3)), READABLE_CONTRAST);
    EXPECT_FALSE(dlg->inputBox(3)->AcceptsFocusFromKeyboard());
}
