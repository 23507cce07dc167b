// Ccurve: the curve editor dialog. The user drags the seven key points of the velocity
// curve on a 510 x 381 canvas, compares it with curves kept in three scratch slots,
// loads built-in curves and curve files, saves the curve and sends it to the
// instrument. The rules live in tonarix::CurveEditor (curve/ccurve_model.h); this
// dialog draws its state and routes the user's input to it.
//
// Use (the main window's "V.Curve" and "A.T Curve"):
//     Ccurve editor(this);   // id ID_CURVE_DIALOG, title "V.Curve"
//     editor.ShowModal();
// Curves go out through the program's MIDI ports (tonarix::midiPorts()).
#pragma once

#include <wx/bitmap.h>
#include <wx/dialog.h>

#include <array>
#include <functional>
#include <string>
#include <utility>

#include "curve/ccurve_model.h"
#include "curve/curve_send.h"

class wxCheckBox;
class wxDC;
class wxGauge;
class wxListBox;
class wxMenu;
class wxStaticText;
class wxTextCtrl;
class Ccurve;

constexpr int ID_CURVE_DIALOG = 10156;
constexpr int ID_CURVE_CANVAS = 10179;
constexpr int ID_CURVE_FILE_NAME = 10027;
constexpr int ID_BUILTIN_LIST = 10030;
constexpr int ID_CURVE_FILE_LIST = 10159;
constexpr int ID_CURVE_DELETE = 10160;
constexpr int ID_CURVE_LOAD = 10162;
constexpr int ID_CURVE_SEND = 10168;
constexpr int ID_CURVE_NEW = 10173;
constexpr int ID_SHOW_GRID = 10174;
constexpr int ID_SHOW_VERTEX = 10029;
constexpr int ID_REAL_TIME = 10028;
constexpr int ID_CURVE_SAVE = 10004;
constexpr int ID_CURVE_DEFAULT = 10176;
constexpr int ID_SEND_GAUGE = 10178;

// The boxes of the input and output columns, top to bottom (rows 0, 10, ... 120, 127).
// Two input boxes share 10002; no handler refers to these ids.
inline constexpr std::array<int, tonarix::OUTPUT_COLUMN_ROWS> ID_IN_LABELS{
    10157, 10002, 10001, 10000, 10006, 10009, 10007, 10011, 10012, 10008, 10002, 10010, 10003, 10005};
inline constexpr std::array<int, tonarix::OUTPUT_COLUMN_ROWS> ID_OUT_VALUES{
    10013, 10014, 10015, 10016, 10017, 10018, 10019, 10020, 10021, 10022, 10023, 10024, 10025, 10026};

// The context menu.
enum CurveMenuId : int {
    ID_MENU_NEW = 800,
    ID_MENU_KEEP = 801,     // submenu; its items 802-804 are slots 0-2
    ID_MENU_SHOW = 805,     // 806-808
    ID_MENU_RESTORE = 809,  // 810-812
    ID_MENU_SEND = 813,     // 814-816
    ID_MENU_DELETE = 817,   // 818-820
    ID_MENU_CANCEL = 821,   // handled by nobody: only closes the menu
};

// The caption of the editor's questions and messages.
extern const char* const CURVE_EDITOR_CAPTION;  // the name and version, "Tonarix v1.1.0"
extern const char* const NEW_CURVE_QUESTION;      // "The file will be Send! Are you sure?"
extern const char* const DEFAULT_CURVE_QUESTION;  // "The default crv file will be Send! Are you sure?"
extern const char* const CURVE_HINT_TEXT;

// The canvas: shows the editor's off-screen picture and hands the mouse to the editor.
// Its client coordinates are the canvas coordinates.
class CurveCanvas : public wxWindow {
public:
    CurveCanvas(Ccurve* editor, wxWindowID id);
    // Tab reaches the canvas: the curve can be shaped by keyboard too.
    bool AcceptsFocus() const override { return true; }
    bool AcceptsFocusFromKeyboard() const override { return true; }

private:
    void onPaint(wxPaintEvent& event);
    void onMouse(wxMouseEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void onKeyUp(wxKeyEvent& event);
    void onFocus(wxFocusEvent& event);

    Ccurve* editor_;
};

class Ccurve : public wxDialog, private tonarix::CurveSendProgress {
public:
    static constexpr long STYLE = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxRESIZE_BORDER;

    Ccurve();
    // The size given here is replaced by the sizer's fitted size.
    explicit Ccurve(wxWindow* parent, wxWindowID id = ID_CURVE_DIALOG,
                    const wxString& caption = wxASCII_STR("V.Curve"), const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxSize(400, 300), long style = STYLE);
    ~Ccurve() override;

    bool Create(wxWindow* parent, wxWindowID id = ID_CURVE_DIALOG, const wxString& caption = wxASCII_STR("V.Curve"),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(400, 300), long style = STYLE);
    void CreateControls();

    // --- Operations shared by the handlers
    // The editor's start state: StartCurve, empty slots, no list chosen, all options on,
    // the built-in list filled anew.
    void initialiseEditor();
    // Recomputes the curve, draws the canvas off-screen, shows it in one copy and
    // updates the output column.
    void redrawCanvas();
    // Marks the canvas as out of date: the next idle time redraws it. Idle time does
    // nothing otherwise, so an open editor costs no CPU while the user does nothing.
    void invalidateCanvas() { canvasStale_ = true; }
    // Hides the hint line and shows the gauge at 0 in its place.
    void showProgressGauge();
    // Sends a table to the instrument; the gauge goes to 0, then to 100 when sent. A
    // table that cannot be sent is explained in a message box; a send that finds no
    // output is told in the send status line (no box), which a successful send clears.
    tonarix::CurveSendResult sendCurve(const tonarix::ResponseTable& table);
    // Refills the file list from the crv folder.
    void refreshCurveFileList();
    // The context menu for the current state; the caller owns it.
    wxMenu* buildContextMenu() const;

    // --- Event handlers
    void onIdle(wxIdleEvent& event);
    // Mouse handlers take events from the canvas (canvas coordinates) and from the
    // dialog's own area (client coordinates).
    void onLeftDown(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onMotion(wxMouseEvent& event);
    void onCaptureLost();
    void onContextMenu(wxContextMenuEvent& event);
    void onBuiltinSelected(wxCommandEvent& event);
    void onFileSelected(wxCommandEvent& event);
    void onDelete(wxCommandEvent& event);
    void onLoad(wxCommandEvent& event);
    void onSend(wxCommandEvent& event);
    void onNew(wxCommandEvent& event);
    void onGrid(wxCommandEvent& event);
    void onVertex(wxCommandEvent& event);
    void onRealTime(wxCommandEvent& event);
    void onSave(wxCommandEvent& event);
    void onDefault(wxCommandEvent& event);
    void onMenuNew(wxCommandEvent& event);
    void onKeep(wxCommandEvent& event);
    void onToggleShow(wxCommandEvent& event);
    void onRestore(wxCommandEvent& event);
    void onSendSlot(wxCommandEvent& event);
    void onDeleteSlot(wxCommandEvent& event);

    // The keyboard on the canvas: Left/Right or 1-7 choose a key point, Up/Down move its
    // output, Ctrl+Left/Right its input (Shift: steps of 10), Home/End the ends of its
    // range (Ctrl: of its input), Menu or Shift+F10 the kept-curves menu. True when the
    // key was one of these.
    bool onCanvasKey(const wxKeyEvent& event);
    // A moving key was let go: with Real_time the curve goes to the instrument, as after
    // a drag.
    void onCanvasKeyReleased();
    // "Key point 3 of 7: input 40, output 52", what the canvas says of the chosen point.
    wxString keyboardPointText() const;

    // What F1 does: the opener knows where the guide is. Without it F1 does nothing.
    void setHelp(std::function<void()> showHelp) { showHelp_ = std::move(showHelp); }

    // --- State and controls (for the canvas and for tests)
    tonarix::CurveEditor& editor() { return editor_; }
    const tonarix::CurveEditor& editor() const { return editor_; }
    // The off-screen picture of the canvas as last drawn.
    const wxBitmap& canvasBitmap() const { return canvasBitmap_; }
    // How often the canvas was drawn since the dialog was created.
    unsigned long redrawCount() const { return redrawCount_; }
    bool canvasStale() const { return canvasStale_; }
    wxPoint hintPosition() const { return hintPosition_; }

    CurveCanvas* canvas() const { return canvas_; }
    wxTextCtrl* inputBox(int row) const { return inputBoxes_[row]; }
    wxTextCtrl* outputBox(int row) const { return outputBoxes_[row]; }
    wxTextCtrl* nameBox() const { return nameBox_; }
    wxListBox* builtinList() const { return builtinList_; }
    wxListBox* fileList() const { return fileList_; }
    wxCheckBox* gridBox() const { return gridBox_; }
    wxCheckBox* vertexBox() const { return vertexBox_; }
    wxCheckBox* realTimeBox() const { return realTimeBox_; }
    wxGauge* gauge() const { return gauge_; }
    wxStaticText* hintLine() const { return hintLine_; }
    wxStaticText* sendStatusLine() const { return sendStatus_; }

private:
    friend class CurveCanvas;

    std::function<void()> showHelp_;

    void sendProgress(int percent) override;
    wxPoint canvasPosition(const wxMouseEvent& event) const;
    void showStatusForPress();
    void tell(const std::string& message, long icon);
    void showSendStatus(const std::string& text);
    void fitIntoScreen();
    bool askBeforeSending(const char* question);
    bool askYesNo(const char* question);
    // Reads the curve file at row selection of the file list; a file that is no curve is
    // told to the user and leaves table and points as they were (false).
    bool readListedCurveFile(int selection, tonarix::ResponseTable& table, tonarix::CurveKeyPoints& points);
    void showSelectedName(wxListBox* list);
    void renderCanvas();
    void paintCanvas(wxDC& dc);

    tonarix::CurveEditor editor_;
    wxBitmap canvasBitmap_;
    wxBitmap marker_;
    bool canvasStale_ = true;
    bool mouseCaptured_ = false;
    bool movedByKey_ = false;  // a key moved a point since the last send
    bool statusOnlyWithText_ = false;  // a small screen: the empty send status takes no room
    unsigned long redrawCount_ = 0;
    wxPoint hintPosition_;

    CurveCanvas* canvas_ = nullptr;
    std::array<wxTextCtrl*, tonarix::OUTPUT_COLUMN_ROWS> inputBoxes_{};
    std::array<wxTextCtrl*, tonarix::OUTPUT_COLUMN_ROWS> outputBoxes_{};
    wxTextCtrl* nameBox_ = nullptr;
    wxListBox* builtinList_ = nullptr;
    wxListBox* fileList_ = nullptr;
    wxCheckBox* gridBox_ = nullptr;
    wxCheckBox* vertexBox_ = nullptr;
    wxCheckBox* realTimeBox_ = nullptr;
    wxGauge* gauge_ = nullptr;
    wxStaticText* hintLine_ = nullptr;
    wxStaticText* sendStatus_ = nullptr;

    wxDECLARE_DYNAMIC_CLASS(Ccurve);
    wxDECLARE_EVENT_TABLE();
};

// The 13 x 13 key point marker as a bitmap.
wxBitmap keyPointMarkerBitmap();

// Draws a scene onto a 510 x 381 DC: black background, grid, kept curves in cyan, the
// current curve in yellow two pixels wide, markers and the dotted control polygon.
// Lines are drawn without smoothing, so every pixel has one of the scene's colours.
void drawCurveCanvas(wxDC& dc, const tonarix::CanvasScene& scene, const wxBitmap& marker);
