#include "curve/ccurve_ui.h"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/gauge.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <iterator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "curve/curve_file.h"
#include "widgets/filename_ui.h"
#include "model/atomic_file.h"
#include "model/library_files.h"
#include "widgets/fit_text_ui.h"
#include "widgets/gtk_runtime_ui.h"
#include "widgets/theme_colours_ui.h"
#include "widgets/tooltips_ui.h"
#include "version.h"
#include "model/quoted_text.h"
#include "model/translatable.h"

using namespace tonarix;

const char* const CURVE_EDITOR_CAPTION = PROGRAM_TITLE;
const char* const NEW_CURVE_QUESTION = N_("The file will be Send! Are you sure?");
const char* const DEFAULT_CURVE_QUESTION = N_("The default crv file will be Send! Are you sure?");
const char* const CURVE_HINT_TEXT =
    N_("Hint: Use the left mouse button to drag key-points; use the right mouse button to create, send, "
    "redraw or delete.");

namespace {

// The canvas is cleared to black whatever the theme, so the colours of its lines are fixed as
// well.
const wxColour GRID_COLOUR(125, 125, 125);
const wxColour KEPT_CURVE_COLOUR(0, 252, 250);
const wxColour CURRENT_CURVE_COLOUR(250, 250, 0);
const wxColour POLYGON_COLOUR(250, 0, 250);
const wxColour OUTPUT_BOX_COLOUR(220, 218, 211);

// The status row's width: the gauge, the hint line and the send status line.
constexpr int STATUS_WIDTH = 760;

// The boxes of the two columns share the canvas height between their 14 rows.
constexpr int COLUMN_BOX_HEIGHT = CANVAS_HEIGHT / static_cast<int>(OUTPUT_COLUMN_ROWS);

// Draws with the pen the caller has selected. Each table entry gives one point, so the line has
// one segment fewer than the table has entries.
void drawPolyline(wxDC& dc, const ResponseTable& table, int scaleX, int scaleY) {
    const auto line = tablePolyline(table, scaleX, scaleY);
    wxPoint points[RESPONSE_TABLE_SIZE];
    for (int i = 0; i < RESPONSE_TABLE_SIZE; ++i) points[i] = wxPoint(line[i].x, line[i].y);
    dc.DrawLines(RESPONSE_TABLE_SIZE, points);
}

// Menu ids of one submenu are consecutive, so the distance from the first id is the slot. With
// `firstId` equal to `ID_MENU_KEEP + 1`, the id `ID_MENU_KEEP + 3` gives slot 2.
int slotOf(const wxCommandEvent& event, int firstId) { return event.GetId() - firstId; }

}  // namespace

// ---------------------------------------------------------------------------
// Drawing

wxBitmap keyPointMarkerBitmap() {
    // The marker is built pixel by pixel from a letter map whose first index is the row and second
    // the column, hence `[y][x]` here but `(x, y)` for the image.
    wxImage image(MARKER_SIZE, MARKER_SIZE);
    for (int y = 0; y < MARKER_SIZE; ++y) {
        for (int x = 0; x < MARKER_SIZE; ++x) {
            // Each pixel starts black and a letter raises the channels it needs: 'N' sets blue
            // alone and gives (0, 0, 128), while a letter without a case stays black.
            unsigned char r = 0, g = 0, b = 0;
            switch (KEY_POINT_MARKER[y][x]) {
                case 'W': r = g = b = 255; break;
                case 'G': r = g = b = 128; break;
                case 'L': r = g = b = 192; break;
                case 'N': b = 128; break;
                default: break;  // 'B'
            }
            image.SetRGB(x, y, r, g, b);
        }
    }
    return wxBitmap(image);
}

// Later steps paint over earlier ones, so the order is the stacking order: grid, kept curves,
// current curve, markers, and the dotted polygon on top. The function uses nothing but its
// arguments, so the same scene gives the same picture on any device context of the canvas size.
void drawCurveCanvas(wxDC& dc, const CanvasScene& scene, const wxBitmap& marker) {
    // The canvas is a pixel picture: smoothing would blend the colours of the grid,
    // curves and markers.
    if (wxGraphicsContext* gc = dc.GetGraphicsContext()) gc->SetAntialiasMode(wxANTIALIAS_NONE);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();

    if (scene.grid) {
        dc.SetPen(wxPen(GRID_COLOUR, 1, wxPENSTYLE_SOLID));
        for (const CanvasLine& l : gridLines(scene.scaleX, scene.scaleY)) dc.DrawLine(l.from.x, l.from.y, l.to.x, l.to.y);
    }

    dc.SetPen(wxPen(KEPT_CURVE_COLOUR, 1, wxPENSTYLE_SOLID));
    // The first `keptCount` entries are drawn, so an index here is a place in the scene's list and
    // need not be a slot number.
    for (int k = 0; k < scene.keptCount; ++k) drawPolyline(dc, scene.keptTables[k], scene.scaleX, scene.scaleY);

    // Two pixels wide and drawn after the kept curves, so the current curve stays visible where it
    // runs along one of them.
    dc.SetPen(wxPen(CURRENT_CURVE_COLOUR, 2, wxPENSTYLE_SOLID));
    drawPolyline(dc, scene.table, scene.scaleX, scene.scaleY);

    if (scene.vertices) {
        for (int i = 0; i < CURVE_KEY_POINT_COUNT; ++i) {
            // `DrawBitmap` places the top left corner of the picture, so the marker's origin is
            // needed here and not the key point itself. The marker is drawn without a mask and
            // covers what lies below its whole square.
            const CanvasPoint at = markerOrigin(scene.points, i, scene.scaleX, scene.scaleY);
            dc.DrawBitmap(marker, at.x, at.y, false);
        }
        dc.SetPen(wxPen(POLYGON_COLOUR, 1, wxPENSTYLE_DOT));
        for (const CanvasLine& l : controlPolygon(scene.points, scene.scaleX, scene.scaleY))
            dc.DrawLine(l.from.x, l.from.y, l.to.x, l.to.y);
    }
    // Selecting the null pen puts the context's original pen back, so the context does not hold on
    // to the last pen made here.
    dc.SetPen(wxNullPen);
}

// A box of the output column: read-only, and no Tab stop. Fourteen stops that nothing can
// be done in would only lie between the canvas and the lists (the canvas tells the values
// by keyboard); a click still selects its text.
class ShownValueBox : public wxTextCtrl {
public:
    using wxTextCtrl::wxTextCtrl;
    bool AcceptsFocusFromKeyboard() const override { return false; }
};

// ---------------------------------------------------------------------------
// The canvas window

CurveCanvas::CurveCanvas(Ccurve* editor, wxWindowID id)
    : wxWindow(editor, id, wxDefaultPosition, wxSize(CANVAS_WIDTH, CANVAS_SHOWN_HEIGHT),
               wxBORDER_NONE | wxWANTS_CHARS),
      editor_(editor) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(wxSize(CANVAS_WIDTH, CANVAS_SHOWN_HEIGHT));
    SetMaxSize(wxSize(CANVAS_WIDTH, CANVAS_SHOWN_HEIGHT));
    Bind(wxEVT_PAINT, &CurveCanvas::onPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CurveCanvas::onMouse, this);
    // A second press soon after the first comes as a double click: it is a press too.
    Bind(wxEVT_LEFT_DCLICK, &CurveCanvas::onMouse, this);
    Bind(wxEVT_LEFT_UP, &CurveCanvas::onMouse, this);
    Bind(wxEVT_MOTION, &CurveCanvas::onMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CurveCanvas::onCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &CurveCanvas::onKeyDown, this);
    Bind(wxEVT_KEY_UP, &CurveCanvas::onKeyUp, this);
    Bind(wxEVT_SET_FOCUS, &CurveCanvas::onFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CurveCanvas::onFocus, this);
}

void CurveCanvas::onKeyDown(wxKeyEvent& event) {
    if (!editor_->onCanvasKey(event)) event.Skip();
}

void CurveCanvas::onKeyUp(wxKeyEvent& event) {
    event.Skip();
    editor_->onCanvasKeyReleased();
}

void CurveCanvas::onFocus(wxFocusEvent& event) {
    event.Skip();
    Refresh(false);  // the focus ring and the chosen point come and go with the focus
}

void CurveCanvas::onPaint(wxPaintEvent&) {
    // A `wxPaintDC` has to be created in each paint handler, even if nothing were drawn: on
    // Windows it is what marks the area as painted, and without it paint events would keep coming.
    wxPaintDC dc(this);
    editor_->paintCanvas(dc);
}

// The final branch stands for motion, as presses, double clicks, releases and motion are the event
// types bound to this handler. A further type bound here would be taken for motion unless it gets
// its own branch. Positions are passed on relative to the canvas, and `canvasPosition` recognises
// them by the event object.
void CurveCanvas::onMouse(wxMouseEvent& event) {
    if (event.GetEventType() == wxEVT_LEFT_DOWN || event.GetEventType() == wxEVT_LEFT_DCLICK)
        editor_->onLeftDown(event);
    else if (event.GetEventType() == wxEVT_LEFT_UP)
        editor_->onLeftUp(event);
    else
        editor_->onMotion(event);
}

void CurveCanvas::onCaptureLost(wxMouseCaptureLostEvent&) { editor_->onCaptureLost(); }

// ---------------------------------------------------------------------------
// The dialog

wxIMPLEMENT_DYNAMIC_CLASS(Ccurve, wxDialog);

// The left button and motion entries catch events on the dialog's own surface, while those on the
// canvas arrive through `CurveCanvas::onMouse`. The menu ranges run from +1 to +3 for slots 0 to
// 2; the base ids belong to the submenus themselves and have no handler. More slots would need
// wider ranges.
wxBEGIN_EVENT_TABLE(Ccurve, wxDialog)
    EVT_IDLE(Ccurve::onIdle)
    EVT_LEFT_DOWN(Ccurve::onLeftDown)
    EVT_LEFT_UP(Ccurve::onLeftUp)
    EVT_MOTION(Ccurve::onMotion)
    EVT_CONTEXT_MENU(Ccurve::onContextMenu)
    EVT_LISTBOX(ID_BUILTIN_LIST, Ccurve::onBuiltinSelected)
    EVT_LISTBOX(ID_CURVE_FILE_LIST, Ccurve::onFileSelected)
    EVT_BUTTON(ID_CURVE_DELETE, Ccurve::onDelete)
    EVT_BUTTON(ID_CURVE_LOAD, Ccurve::onLoad)
    EVT_BUTTON(ID_CURVE_SEND, Ccurve::onSend)
    EVT_BUTTON(ID_CURVE_NEW, Ccurve::onNew)
    EVT_CHECKBOX(ID_SHOW_GRID, Ccurve::onGrid)
    EVT_CHECKBOX(ID_SHOW_VERTEX, Ccurve::onVertex)
    EVT_CHECKBOX(ID_REAL_TIME, Ccurve::onRealTime)
    EVT_BUTTON(ID_CURVE_SAVE, Ccurve::onSave)
    EVT_BUTTON(ID_CURVE_DEFAULT, Ccurve::onDefault)
    EVT_MENU(ID_MENU_NEW, Ccurve::onMenuNew)
    EVT_MENU_RANGE(ID_MENU_KEEP + 1, ID_MENU_KEEP + 3, Ccurve::onKeep)
    EVT_MENU_RANGE(ID_MENU_SHOW + 1, ID_MENU_SHOW + 3, Ccurve::onToggleShow)
    EVT_MENU_RANGE(ID_MENU_RESTORE + 1, ID_MENU_RESTORE + 3, Ccurve::onRestore)
    EVT_MENU_RANGE(ID_MENU_SEND + 1, ID_MENU_SEND + 3, Ccurve::onSendSlot)
    EVT_MENU_RANGE(ID_MENU_DELETE + 1, ID_MENU_DELETE + 3, Ccurve::onDeleteSlot)
wxEND_EVENT_TABLE()

Ccurve::Ccurve() = default;

// The result of `Create` is dropped here. A caller who has to know whether the window was made
// uses the default constructor and calls `Create` itself.
Ccurve::Ccurve(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
               long style) {
    Create(parent, id, caption, pos, size, style);
}

// A window must not be destroyed while it holds the mouse. The canvas still exists at this point,
// since child windows are destroyed later, by the base class. The null test covers a dialog whose
// `Create` was never called or failed.
Ccurve::~Ccurve() {
    if (canvas_ && canvas_->HasCapture()) canvas_->ReleaseMouse();
}

bool Ccurve::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                    const wxSize& size, long style) {
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, caption, pos, size, style, "dialog")) return false;
    marker_ = keyPointMarkerBitmap();
    canvasBitmap_.Create(CANVAS_WIDTH, CANVAS_SHOWN_HEIGHT, 24);
    CreateControls();
    if (GetSizer()) GetSizer()->SetSizeHints(this);
    fitIntoScreen();
    Layout();
    Centre(wxBOTH);

    initialiseEditor();
    redrawCanvas();
    refreshCurveFileList();
    nameBox_->ChangeValue(builtinList_->GetCount() > 1 ? builtinList_->GetString(0) : wxString());
    return true;
}

void Ccurve::CreateControls() {
    const int CV = wxALIGN_CENTER_VERTICAL;
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto* rows = new wxBoxSizer(wxVERTICAL);
    top->Add(rows, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    // Header: the labels stand above the canvas and the three columns.
    auto* header = new wxBoxSizer(wxHORIZONTAL);
    rows->Add(header, 0, wxLEFT | wxRIGHT, 5);
    header->Add(213, 5, 0, CV | wxALL, 5);
    header->Add(new wxStaticText(this, wxID_STATIC, tr("V. Curve Show")), 0, CV | wxALL, 5);
    header->Add(195, 5, 0, CV | wxALL, 5);
    header->Add(new wxStaticText(this, wxID_STATIC, tr("Source")), 0, CV | wxALL, 5);
    header->Add(5, 5, 0, CV | wxALL, 5);
    header->Add(new wxStaticText(this, wxID_STATIC, tr("New")), 0, CV | wxALL, 5);
    header->Add(10, 5, 0, CV | wxALL, 5);
    header->Add(new wxStaticText(this, wxID_STATIC, tr("FileName")), 0, CV | wxALL, 5);

    // Main row: the canvas, the input and output columns and the file column.
    auto* main = new wxBoxSizer(wxHORIZONTAL);
    rows->Add(main, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT, 5);
    canvas_ = new CurveCanvas(this, ID_CURVE_CANVAS);
    main->Add(canvas_, 0, wxALIGN_TOP | wxALL, 3);

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    main->Add(columns, 0, wxALIGN_TOP | wxALL, 0);
    auto* inputColumn = new wxBoxSizer(wxVERTICAL);
    auto* outputColumn = new wxBoxSizer(wxVERTICAL);
    auto* fileColumn = new wxBoxSizer(wxVERTICAL);
    columns->Add(inputColumn, 0, wxALIGN_TOP | wxTOP | wxLEFT, 3);
    columns->Add(outputColumn, 0, wxALIGN_TOP | wxTOP | wxRIGHT, 3);
    columns->Add(fileColumn, 0, wxALIGN_TOP | wxALL, 3);
    for (std::size_t row = 0; row < OUTPUT_COLUMN_ROWS; ++row) {
        // Shown, not greyed: a disabled box's text fell below a readable contrast.
        auto* in = new ShownValueBox(this, ID_IN_LABELS[row], wxString::Format("%d", OUTPUT_COLUMN_INPUTS[row]),
                                     wxDefaultPosition, wxSize(50, COLUMN_BOX_HEIGHT), wxTE_CENTRE | wxTE_READONLY);
        inputColumn->Add(in, 0, wxALIGN_CENTER_HORIZONTAL, 0);
        inputBoxes_[row] = in;
        gtkSetAccessibleText(in, wxString::Format(tr("Velocity played, row %d"), static_cast<int>(row + 1)), wxString());

        auto* out = new ShownValueBox(this, ID_OUT_VALUES[row], wxEmptyString, wxDefaultPosition,
                                      wxSize(50, COLUMN_BOX_HEIGHT), wxTE_CENTRE | wxTE_READONLY);
        out->SetBackgroundColour(OUTPUT_BOX_COLOUR);
        // A fixed background needs a text colour chosen for it, not the theme's.
        out->SetForegroundColour(textColourFor(OUTPUT_BOX_COLOUR));
        outputColumn->Add(out, 0, wxALIGN_CENTER_HORIZONTAL, 0);
        outputBoxes_[row] = out;
        gtkSetAccessibleText(out, wxString::Format(tr("Velocity sent, row %d"), static_cast<int>(row + 1)), wxString());
    }

    nameBox_ = new wxTextCtrl(this, ID_CURVE_FILE_NAME, wxEmptyString, wxDefaultPosition, wxSize(120, -1), 0);
    fileColumn->Add(nameBox_, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 3);
    builtinList_ = new wxListBox(this, ID_BUILTIN_LIST, wxDefaultPosition, wxSize(120, 150), 0, nullptr,
                                 wxLB_SINGLE | wxLB_ALWAYS_SB);
    // The built-in curves set apart from the user's files by their slanted names, in
    // the theme's own text colour: grey text would read as unavailable.
    builtinList_->SetFont(builtinList_->GetFont().Italic());
    fileColumn->Add(builtinList_, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 3);
    fileList_ = new wxListBox(this, ID_CURVE_FILE_LIST, wxDefaultPosition, wxSize(120, 105), 0, nullptr,
                              wxLB_SINGLE | wxLB_ALWAYS_SB);
    fileColumn->Add(fileList_, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 3);
    gtkSetAccessibleText(canvas_, tr("Velocity curve"), wxString());
    gtkSetAccessibleText(nameBox_, tr("Curve name"), wxString());
    gtkSetAccessibleText(builtinList_, tr("Built-in curves"), wxString());
    gtkSetAccessibleText(fileList_, tr("Curve files"), wxString());
    auto* fileButtons = new wxStaticBoxSizer(wxVERTICAL, this, wxEmptyString);
    fileColumn->Add(fileButtons, 0, wxALIGN_CENTER_HORIZONTAL, 0);
    wxWindow* box = fileButtons->GetStaticBox();
    fileButtons->Add(new wxButton(box, ID_CURVE_DELETE, tr("Delete"), wxDefaultPosition, wxSize(90, -1)), 0,
                     wxALIGN_CENTER_HORIZONTAL | wxALL, 2);
    fileButtons->Add(new wxButton(box, ID_CURVE_LOAD, tr("Load"), wxDefaultPosition, wxSize(90, -1)), 0,
                     wxALIGN_CENTER_HORIZONTAL | wxALL, 2);
    fileButtons->Add(new wxButton(box, ID_CURVE_SEND, tr("Send"), wxDefaultPosition, wxSize(90, -1)), 0,
                     wxALIGN_CENTER_HORIZONTAL | wxALL, 2);

    // Options row.
    auto* options = new wxBoxSizer(wxHORIZONTAL);
    rows->Add(options, 0, wxLEFT | wxRIGHT, 5);
    options->Add(50, 5, 0, CV | wxALL, 5);
    auto* group = new wxStaticBoxSizer(wxHORIZONTAL, this, wxEmptyString);
    options->Add(group, 0, CV | wxALL, 5);
    wxWindow* groupBox = group->GetStaticBox();
    group->Add(new wxButton(groupBox, ID_CURVE_NEW, tr("New"), wxDefaultPosition, wxSize(60, -1)), 0, CV | wxALL, 5);
    group->Add(5, 5, 0, CV | wxALL, 5);
    gridBox_ = new wxCheckBox(groupBox, ID_SHOW_GRID, tr("Grid"));
    group->Add(gridBox_, 0, CV | wxALL, 5);
    group->Add(5, 5, 0, CV | wxALL, 5);
    vertexBox_ = new wxCheckBox(groupBox, ID_SHOW_VERTEX, tr(" Vertex"));
    group->Add(vertexBox_, 0, CV | wxALL, 5);
    group->Add(5, 5, 0, CV | wxALL, 5);
    realTimeBox_ = new wxCheckBox(groupBox, ID_REAL_TIME, tr("Real_time"));
    group->Add(realTimeBox_, 0, CV | wxALL, 5);
    group->Add(5, 5, 0, CV | wxALL, 5);
    group->Add(new wxButton(groupBox, ID_CURVE_SAVE, tr("Save"), wxDefaultPosition, wxSize(60, -1)), 0, CV | wxALL,
               5);
    gridBox_->SetValue(true);
    vertexBox_->SetValue(true);
    realTimeBox_->SetValue(true);
    options->Add(75, 5, 0, CV | wxALL, 5);
    options->Add(new wxButton(this, ID_CURVE_DEFAULT, tr("Default"), wxDefaultPosition, wxSize(90, -1)), 0,
                 CV | wxALL, 5);
    options->Add(10, 5, 0, CV | wxALL, 5);
    auto* exitButton = new wxButton(this, wxID_CANCEL, tr("Exit"), wxDefaultPosition, wxSize(90, -1));
    exitButton->SetDefault();
    // Focus starts where Tab starts, on the canvas, where the keys shape the curve and a
    // screen reader says how; Enter and Escape still leave through "Exit".
    canvas_->SetFocus();
    options->Add(exitButton, 0, CV | wxALL, 5);

    // Status row: the gauge takes the hint line's place while a curve is sent.
    auto* status = new wxBoxSizer(wxHORIZONTAL);
    rows->Add(status, 0, wxLEFT | wxRIGHT, 5);
    gauge_ = new wxGauge(this, ID_SEND_GAUGE, 100, wxDefaultPosition, wxSize(STATUS_WIDTH, 20), wxGA_HORIZONTAL);
    // A screen reader tells how far a bar has come, by its name.
    gtkSetAccessibleText(gauge_, tr("Sending the curve"), wxString());
    gauge_->SetValue(0);
    gauge_->Hide();
    status->Add(gauge_, 0, CV | wxALL, 5);
    hintLine_ = new wxStaticText(this, wxID_STATIC, tr(CURVE_HINT_TEXT), wxDefaultPosition, wxSize(STATUS_WIDTH, 20),
                                 wxSUNKEN_BORDER);
    // Not greyed: it is read, and a disabled text's grey is below a readable contrast.
    status->Add(hintLine_, 0, CV | wxALL, 5);

    // Why the last send did not reach the instrument; empty while sends go out. A line
    // of its own, so that a failure stays readable while the gauge shows the next try.
    sendStatus_ = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(STATUS_WIDTH, -1));
    rows->Add(sendStatus_, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    // The sizes above are the least each control takes: at a larger font the boxes of
    // the two columns widen to their numbers, buttons and labels to their text, and
    // the hint line breaks within the row's width.
    for (std::size_t row = 0; row < OUTPUT_COLUMN_ROWS; ++row) {
        growToFitTexts(inputBoxes_[row], {"127"});
        growToFitTexts(outputBoxes_[row], {"127"});
    }
    hintLine_->Wrap(760);
    growLabelledControls(this);
    // " Vertex" keeps its blank on screen, not in what a screen reader says.
    for (wxWindow* box : {static_cast<wxWindow*>(gridBox_), static_cast<wxWindow*>(vertexBox_),
                          static_cast<wxWindow*>(realTimeBox_)})
        gtkNameWithoutPadding(box);
    // The send status keeps its width; its height follows the lines of the text on show,
    // so that the advice under the reason is not cut off (the height of the empty text,
    // taken above, would hold for good).
    sendStatus_->SetMinSize(wxSize(sendStatus_->GetMinSize().x, -1));
    // The file column as wide as the longest built-in name needs, with the list's scroll bar.
    int widestName = 0;
    for (const BuiltinCurve& curve : BuiltinCurves)
        widestName = std::max(widestName, builtinList_->GetTextExtent(wxString::FromUTF8(curve.name)).x);
    const int columnWidth = widestName + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) + FromDIP(16);
    for (wxWindow* w : {static_cast<wxWindow*>(nameBox_), static_cast<wxWindow*>(builtinList_),
                        static_cast<wxWindow*>(fileList_)})
        w->SetMinSize(wxSize(std::max(w->GetMinSize().x, columnWidth), w->GetMinSize().y));

    // What each control does, and Ctrl+S for "Save".
    setToolTips(*this, {
                           {ID_CURVE_FILE_NAME, N_("The name of the chosen curve; \"Save\" asks for the name to save under")},
                           {ID_BUILTIN_LIST, N_("The curves built into Tonarix")},
                           {ID_CURVE_FILE_LIST, N_("Your curve files")},
                           {ID_CURVE_DELETE, N_("Delete the chosen curve file (asks first)")},
                           {ID_CURVE_LOAD, N_("Make the chosen curve the current curve")},
                           {ID_CURVE_SEND, N_("Send the chosen curve to the instrument")},
                           {ID_CURVE_NEW, N_("Start a new curve and offer to send it to the instrument")},
                           {ID_SHOW_GRID, N_("Show the grid")},
                           {ID_SHOW_VERTEX, N_("Show the key points and the lines between them")},
                           {ID_REAL_TIME, N_("Send the curve to the instrument each time a key point is let go")},
                           {ID_CURVE_SAVE, N_("Save the curve on show as a curve file (Ctrl+S)")},
                           {ID_CURVE_DEFAULT, N_("Reset the editor and offer to send the default curve to the instrument")},
                           {wxID_CANCEL, N_("Close the curve editor")},
                       });
    canvas_->SetToolTip(tr("Drag a key point with the left button; the right button opens the menu of kept curves. "
                           "By keyboard: Left/Right or 1-7 choose a key point, Up/Down move it (Shift: by 10), "
                           "Ctrl+Left/Right move its input, Home/End the ends of its range, Menu the kept curves"));
    for (std::size_t row = 0; row < OUTPUT_COLUMN_ROWS; ++row) {
        inputBoxes_[row]->SetToolTip(tr("Velocity played"));
        outputBoxes_[row]->SetToolTip(tr("Velocity sent with the curve on show"));
    }
    const wxAcceleratorEntry keys[] = {wxAcceleratorEntry(wxACCEL_CTRL, 'S', ID_CURVE_SAVE),
                                       wxAcceleratorEntry(wxACCEL_NORMAL, WXK_F1, wxID_HELP)};
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(keys)), keys));
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        onSave(event);
        event.Skip(false);  // done: going on, the shortcut would be offered again
    }, ID_CURVE_SAVE);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        if (showHelp_) showHelp_();
    }, wxID_HELP);
}

// ---------------------------------------------------------------------------
// Shared operations

void Ccurve::initialiseEditor() {
    // Runs when the dialog is created and again for "Default", so a drag may be under way.
    // Releasing a mouse that is not held would assert, hence the test.
    if (canvas_ && canvas_->HasCapture()) canvas_->ReleaseMouse();
    mouseCaptured_ = false;
    editor_.initialise();
    // Remembered because the gauge is later moved to this very spot by hand.
    hintPosition_ = hintLine_->GetPosition();
    // Emptied first, since a second run would otherwise append each name again. This also drops
    // the selection in this list.
    builtinList_->Clear();
    for (const BuiltinCurve& curve : BuiltinCurves) builtinList_->Append(wxString::FromUTF8(curve.name));
    // No list is chosen any more: a selection left in the file list would look chosen
    // while Load and Delete ignore it.
    fileList_->SetSelection(wxNOT_FOUND);
}

void Ccurve::renderCanvas() {
    // Taken once, so the picture and the numbers in the output column show the same state of the
    // editor.
    const CanvasScene scene = editor_.prepareRedraw();
    {
        // The inner block ends the life of the memory context. A bitmap must not stay selected in
        // one while `paintCanvas` draws it to another.
        wxMemoryDC memory(canvasBitmap_);
        drawCurveCanvas(memory, scene, marker_);
    }
    for (std::size_t row = 0; row < OUTPUT_COLUMN_ROWS; ++row) {
        const wxString text = wxString::Format("%d", scene.outputColumn[row]);
        // Only a changed text is set: setting a text costs events and a repaint.
        if (outputBoxes_[row]->GetValue() != text) outputBoxes_[row]->ChangeValue(text);
    }
    // Cleared after the drawing is done, so the paint and idle handlers do not render the same
    // state again.
    canvasStale_ = false;
    ++redrawCount_;
}

void Ccurve::paintCanvas(wxDC& dc) {
    if (canvasStale_) renderCanvas();
    dc.DrawBitmap(canvasBitmap_, 0, 0, false);
    if (!canvas_->HasFocus()) return;
    // With the focus: a ring around the canvas and one around the chosen key point, over
    // the picture (which stays as the mouse user sees it).
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(*wxWHITE, 1, wxPENSTYLE_DOT));
    dc.DrawRectangle(0, 0, CANVAS_WIDTH, CANVAS_SHOWN_HEIGHT);
    const int p = editor_.keyboardPoint;
    const int x = canvasXOfInput(editor_.points.keyX[p], editor_.scaleX);
    const int y = canvasYOfOutput(editor_.points.keyY[p], editor_.scaleY);
    dc.SetPen(wxPen(*wxWHITE, 2, wxPENSTYLE_SOLID));
    dc.DrawCircle(x, y, MARKER_SIZE);
    dc.SetPen(wxNullPen);
    dc.SetBrush(wxNullBrush);
}

wxString Ccurve::keyboardPointText() const {
    const int p = editor_.keyboardPoint;
    return wxString::Format(tr("Key point %d of %d: input %d, output %d"), p + 1, CURVE_KEY_POINT_COUNT,
                            editor_.points.keyX[p], editor_.points.keyY[p]);
}

bool Ccurve::onCanvasKey(const wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    const bool ctrl = event.ControlDown(), shift = event.ShiftDown();
    const int step = shift ? 10 : 1;
    bool moved = false;
    if (key == WXK_MENU || key == WXK_WINDOWS_MENU || (shift && key == WXK_F10)) {
        // The kept-curves menu, at the chosen point.
        const int p = editor_.keyboardPoint;
        const wxPoint at(canvasXOfInput(editor_.points.keyX[p], editor_.scaleX),
                         canvasYOfOutput(editor_.points.keyY[p], editor_.scaleY));
        std::unique_ptr<wxMenu> menu(buildContextMenu());
        PopupMenu(menu.get(), ScreenToClient(canvas_->ClientToScreen(at)));
        return true;
    }
    if (key >= '1' && key < '1' + CURVE_KEY_POINT_COUNT && !ctrl) {
        editor_.chooseKeyboardPoint(key - '1');
    } else if ((key == WXK_LEFT || key == WXK_RIGHT) && !ctrl) {
        editor_.stepKeyboardPoint(key == WXK_LEFT ? -1 : 1);
    } else if (key == WXK_LEFT || key == WXK_RIGHT) {
        moved = editor_.nudgeKeyboardPoint(key == WXK_LEFT ? -step : step, 0);
    } else if (key == WXK_UP || key == WXK_DOWN) {
        moved = editor_.nudgeKeyboardPoint(0, key == WXK_UP ? step : -step);
    } else if (key == WXK_PAGEUP || key == WXK_PAGEDOWN) {
        moved = editor_.nudgeKeyboardPoint(0, key == WXK_PAGEUP ? 10 : -10);
    } else if (key == WXK_HOME || key == WXK_END) {
        moved = editor_.keyboardPointToEnd(ctrl, key == WXK_END);
    } else {
        return false;
    }
    movedByKey_ = movedByKey_ || moved;
    const wxString said = keyboardPointText();
    canvas_->SetLabel(said);
    canvas_->SetToolTip(said);
    // The canvas's name is what a screen reader says of the focused canvas when it changes.
    gtkSetAccessibleText(canvas_, said, said);
    redrawCanvas();
    return true;
}

void Ccurve::onCanvasKeyReleased() {
    if (!movedByKey_) return;
    movedByKey_ = false;
    if (!editor_.realTime) return;
    showProgressGauge();
    sendCurve(editor_.table);
}

// The bitmap and the output column are brought up to date even while the canvas is off the screen;
// in that case the copy is left to the next paint event.
void Ccurve::redrawCanvas() {
    renderCanvas();
    // The picture reaches the screen in one copy, at once (a drag shows every step).
    if (canvas_->IsShownOnScreen()) {
        // `Refresh` marks the canvas without erasing it and `Update` runs the paint handler before
        // returning. That handler finds the picture fresh and merely copies it.
        canvas_->Refresh(false);
        canvas_->Update();
    }
}

// Called ahead of each `sendCurve`, so that progress starts from an empty gauge.
void Ccurve::showProgressGauge() {
    hintLine_->Hide();
    gauge_->Show();
    gauge_->SetValue(0);
    // The sizer skips hidden controls, so the gauge has not been given a place by the last layout
    // and must be moved to the hint line's.
    gauge_->Move(hintPosition_);
}

// Sets the status row at the start of a press: with real time ticked the gauge is shown at zero,
// otherwise the hint line comes back, also after an earlier send had hidden it.
void Ccurve::showStatusForPress() {
    if (editor_.realTime) {
        hintLine_->Hide();
        gauge_->Show();
    } else {
        hintLine_->Show();
        gauge_->Hide();
    }
    gauge_->SetValue(0);
    gauge_->Move(hintPosition_);
}

// The handlers that send all end here, after `showProgressGauge`. The outcome takes one of two
// ways: a refused curve brings up a message box and leaves the status line as it was, anything
// else is turned into the text of the status line.
CurveSendResult Ccurve::sendCurve(const ResponseTable& table) {
    // Without an output every release of a dragged point would bring up a box: the
    // status line tells it once and stays until a send goes out.
    const CurveSendResult result = sendCurveQuietly(midiPorts(), table, this);
    if (result.refused) {
        tell(result.error, wxICON_ERROR);
        return result;
    }
    showSendStatus(curveSendStatusText(result));
    return result;
}

// At a large font on a small screen the editor would reach past the screen's lower
// edge (and its buttons under a desktop's panel). The send status line is empty until a
// send fails: there it gives up its room while empty and comes back with its text, for
// which showSendStatus grows the window. Elsewhere it keeps its line, so that the
// window does not change its height when a send fails.
void Ccurve::fitIntoScreen() {
    wxSizer* sizer = GetSizer();
    if (!sizer) return;
    if (sizer->GetMinSize().y <= contentRoomOnScreen(*this).y) return;
    statusOnlyWithText_ = true;
    sendStatus_->Hide();
    sizer->SetSizeHints(this);
}

void Ccurve::showSendStatus(const std::string& text) {
    const wxString label = wxString::FromUTF8(text);
    if (sendStatus_->GetLabelText() == label) return;
    sendStatus_->SetLabelText(label);
    sendStatus_->Wrap(STATUS_WIDTH);
    if (statusOnlyWithText_) sendStatus_->Show(!label.empty());
    // A longer text takes more lines: grow to show it, never shrink what the user made
    // of the window, and let it not be made smaller than the text needs either.
    if (wxSizer* sizer = GetSizer()) {
        const wxSize need = sizer->ComputeFittingWindowSize(this);
        SetMinSize(need);
        const wxSize have = GetSize();
        if (need.x > have.x || need.y > have.y) SetSize(wxSize(std::max(need.x, have.x), std::max(need.y, have.y)));
    }
    Layout();
    sendStatus_->Update();
}

// Zero marks the beginning of a send and sets the range, so later values count as percentages.
// `Update` paints the step at once, which makes it visible even when no events are handled between
// two calls.
void Ccurve::sendProgress(int percent) {
    if (percent == 0) gauge_->SetRange(100);
    gauge_->SetValue(percent);
    gauge_->Refresh();
    gauge_->Update();
}

// The leading `::` picks the free function. Without it the name would mean this member, which
// takes no argument.
void Ccurve::refreshCurveFileList() { ::refreshCurveFileList(fileList_); }

wxMenu* Ccurve::buildContextMenu() const {
    auto* menu = new wxMenu;
    menu->Append(ID_MENU_NEW, tr("&New"));
    menu->AppendSeparator();

    static const char* const SLOT_LABELS[KEPT_CURVE_SLOTS] = {N_("&Curve1"), N_("&Curve2"), N_("&Curve3")};
    auto* keep = new wxMenu;
    auto* show = new wxMenu;
    auto* restore = new wxMenu;
    auto* send = new wxMenu;
    auto* remove = new wxMenu;
    for (int slot = 0; slot < KEPT_CURVE_SLOTS; ++slot) {
        const SlotMenuState state = editor_.slotMenuState(slot);
        const wxString label = tr(SLOT_LABELS[slot]);
        keep->AppendCheckItem(ID_MENU_KEEP + 1 + slot, label)->Check(state.keepChecked);
        wxMenuItem* item = show->AppendCheckItem(ID_MENU_SHOW + 1 + slot, label);
        item->Check(state.showChecked);
        item->Enable(state.showEnabled);
        restore->AppendRadioItem(ID_MENU_RESTORE + 1 + slot, label)->Enable(state.restoreEnabled);
        // Sending and deleting are commands, not states: plain entries.
        send->Append(ID_MENU_SEND + 1 + slot, label)->Enable(state.sendEnabled);
        remove->Append(ID_MENU_DELETE + 1 + slot, label)->Enable(state.deleteEnabled);
    }
    menu->Append(ID_MENU_KEEP, tr("&Keep Curve"), keep);
    menu->Append(ID_MENU_SHOW, tr("&Show Curve"), show);
    menu->Append(ID_MENU_RESTORE, tr("&Restore Curve"), restore);
    menu->AppendSeparator();
    menu->Append(ID_MENU_SEND, tr("&Send"), send);
    menu->Append(ID_MENU_DELETE, tr("&Delete"), remove);
    menu->AppendSeparator();
    // An id nothing handles: the entry only closes the menu, and shows no shortcut.
    menu->Append(ID_MENU_CANCEL, tr("&Cancel  "));
    return menu;
}

// The message is shown as it is given, without translation, and the call returns after the user
// has closed the box.
void Ccurve::tell(const std::string& message, long icon) {
    wxMessageDialog box(this, wxString::FromUTF8(message), wxString::FromUTF8(CURVE_EDITOR_CAPTION), wxOK | icon);
    box.ShowModal();
}

// The question is translated here, so callers pass the source text. "No" is the default button:
// pressing Enter by habit neither sends nor deletes.
bool Ccurve::askYesNo(const char* question) {
    wxMessageDialog ask(nullptr, tr(question), wxString::FromUTF8(CURVE_EDITOR_CAPTION),
                        wxYES_NO | wxNO_DEFAULT | wxICON_INFORMATION);
    return ask.ShowModal() == wxID_YES;
}

// With nothing selected, or an empty entry, the name box keeps its text. `ChangeValue` sets the
// text without raising a text event.
void Ccurve::showSelectedName(wxListBox* list) {
    const int selection = list->GetSelection();
    if (selection == wxNOT_FOUND) return;
    const wxString text = list->GetString(selection);
    if (!text.empty()) nameBox_->ChangeValue(text);
}

// Brings both sources of mouse events to canvas coordinates. With the canvas at (8, 40), a dialog
// event at (108, 90) becomes (100, 50). Nothing is clamped: during a captured drag the result can
// be negative or lie beyond the canvas.
wxPoint Ccurve::canvasPosition(const wxMouseEvent& event) const {
    if (event.GetEventObject() == canvas_) return event.GetPosition();
    return event.GetPosition() - canvas_->GetPosition();
}

// ---------------------------------------------------------------------------
// Handlers

void Ccurve::onIdle(wxIdleEvent& event) {
    event.Skip();
    // `redrawCanvas` clears the stale mark, so further idle events cost just this test. The `Skip`
    // above lets wxWidgets go on with its own idle work.
    if (canvasStale_) redrawCanvas();
}

// The editor decides whether the press counts; one that misses the canvas leaves the status row
// alone. The mouse is not captured yet, that waits for the first movement of a drag.
void Ccurve::onLeftDown(wxMouseEvent& event) {
    const wxPoint at = canvasPosition(event);
    if (editor_.press(at.x, at.y).onCanvas) showStatusForPress();
}

void Ccurve::onMotion(wxMouseEvent& event) {
    if (!editor_.dragging) {
        event.Skip();
        return;
    }
    // With the mouse captured, the drag goes on outside the canvas and its release still arrives
    // here. wxWidgets stacks captures, so the flag makes sure that one drag takes just one.
    if (!mouseCaptured_) {
        canvas_->CaptureMouse();
        mouseCaptured_ = true;
    }
    const wxPoint at = canvasPosition(event);
    editor_.moveTo(at.x, at.y);
    redrawCanvas();
}

void Ccurve::onLeftUp(wxMouseEvent& event) {
    if (!editor_.dragging) {
        event.Skip();
        return;
    }
    // The flag is cleared before the release, and the capture itself is asked for as well, because
    // it may have gone by other means.
    if (mouseCaptured_) {
        mouseCaptured_ = false;
        if (canvas_->HasCapture()) canvas_->ReleaseMouse();
    }
    const wxPoint at = canvasPosition(event);
    const ReleaseResult released = editor_.release(at.x, at.y);
    // Redrawn before the send, so the final curve is already on show while the gauge runs.
    redrawCanvas();
    if (released.send) {
        showProgressGauge();
        sendCurve(editor_.table);
    }
}

void Ccurve::onCaptureLost() {
    // Another window took the pointer: the drag ends where it was, nothing is sent.
    mouseCaptured_ = false;
    // The capture is gone by now, and calling `ReleaseMouse` here would assert; resetting the flag
    // and the drag is enough.
    editor_.cancelDrag();
    redrawCanvas();
}

void Ccurve::onContextMenu(wxContextMenuEvent& event) {
    wxPoint screen = event.GetPosition();
    if (screen == wxDefaultPosition) screen = wxGetMousePosition();  // from the keyboard
    // Two conversions of the same screen position are needed: canvas coordinates to test whether
    // the click hit the canvas, and dialog coordinates for `PopupMenu`, which is called on the
    // dialog so that its event table gets the commands.
    const wxPoint at = canvas_->ScreenToClient(screen);
    if (!insideCanvas(at.x, at.y)) return;
    // `PopupMenu` does not take the menu over. It returns once the menu is closed, so the pointer
    // can delete the menu at the end of this handler.
    std::unique_ptr<wxMenu> menu(buildContextMenu());
    PopupMenu(menu.get(), ScreenToClient(screen));
}

// `listSource` records which list was used last, and Load, Send and Delete go by it. Clearing the
// other list leaves one visible choice; setting a selection from code sends no event, so the two
// handlers do not call each other.
void Ccurve::onBuiltinSelected(wxCommandEvent& event) {
    event.Skip();
    editor_.listSource = ListSource::Builtin;
    showSelectedName(builtinList_);
    fileList_->SetSelection(wxNOT_FOUND);
}

void Ccurve::onFileSelected(wxCommandEvent& event) {
    event.Skip();
    editor_.listSource = ListSource::File;
    showSelectedName(fileList_);
    builtinList_->SetSelection(wxNOT_FOUND);
}

// Expects a valid row of the file list. On failure the user has already been told why, so callers
// just return and must not use the table or the points.
bool Ccurve::readListedCurveFile(int selection, ResponseTable& table, CurveKeyPoints& points) {
    const FileResult read = readCurveFile(curveFilePath(fileList_->GetString(selection).utf8_string()), table, points);
    if (!read) tell(read.error, wxICON_ERROR);
    return read.ok;
}

void Ccurve::onLoad(wxCommandEvent& event) {
    event.Skip();
    const int fileSelection = fileList_->GetSelection();
    const int builtinSelection = builtinList_->GetSelection();
    // The list used last decides which selection counts. It may be `wxNOT_FOUND`, which is passed
    // on for `loadOrigin` to judge before a row is read.
    const int selection = editor_.listSource == ListSource::File ? fileSelection : builtinSelection;
    switch (loadOrigin(editor_.listSource, selection)) {
        case CurveOrigin::SelectedFile: {
            ResponseTable table{};
            CurveKeyPoints points{};
            // A file that is no curve leaves the editor and the slots as they are.
            if (!readListedCurveFile(selection, table, points)) return;
            editor_.loadCurve(table, points);
            redrawCanvas();
            break;
        }
        case CurveOrigin::Builtin:
            editor_.loadBuiltin(selection);
            redrawCanvas();
            break;
        default:
            break;
    }
}

void Ccurve::onSend(wxCommandEvent& event) {
    event.Skip();
    const int selection =
        editor_.listSource == ListSource::File ? fileList_->GetSelection() : builtinList_->GetSelection();
    // Unlike loading, sending has a case for the curve being edited, so it can go out without
    // being saved first.
    switch (sendOrigin(editor_.listSource, selection)) {
        case CurveOrigin::SelectedFile: {
            ResponseTable table{};
            CurveKeyPoints points{};
            // Read before the gauge appears, so a file that cannot be used leaves the status row
            // unchanged.
            if (!readListedCurveFile(selection, table, points)) return;
            // A file goes out with the table it stores; the editor's curve stays.
            showProgressGauge();
            sendCurve(table);
            break;
        }
        case CurveOrigin::CurrentCurve:
            showProgressGauge();
            sendCurve(editor_.table);
            break;
        case CurveOrigin::Builtin:
            showProgressGauge();
            // The table comes from a static function, so sending a built-in curve does not touch
            // the one being edited.
            sendCurve(CurveEditor::builtinTable(selection));
            break;
        default:
            break;
    }
}

void Ccurve::onDelete(wxCommandEvent& event) {
    event.Skip();
    if (editor_.listSource != ListSource::File) return;
    const int selection = fileList_->GetSelection();
    const int count = static_cast<int>(fileList_->GetCount());
    if (selection == wxNOT_FOUND) return;
    // Deleting a file cannot be taken back: ask as the library does.
    if (!askYesNo(DELETE_FILES_QUESTION)) return;
    const std::string path = curveFilePath(fileList_->GetString(selection).utf8_string());
    // A file that is already gone counts as deleted; any other failure leaves the
    // list as it is and says why.
    if (std::remove(path.c_str()) != 0 && errno != ENOENT) {
        tell(wxString::Format(_("Cannot delete %s: %s"), wxString::FromUTF8(quotedText(displayPath(path))),
                              wxString::FromUTF8(std::strerror(errno)))
                 .utf8_string(),
             wxICON_ERROR);
        return;
    }
    refreshCurveFileList();
    const int next = selectionAfterDelete(selection, count);
    if (next < 0 || next >= static_cast<int>(fileList_->GetCount())) {
        nameBox_->ChangeValue(wxEmptyString);
        return;
    }
    fileList_->SetSelection(next);
    nameBox_->ChangeValue(fileList_->GetString(next));
}

void Ccurve::onNew(wxCommandEvent& event) {
    event.Skip();
    // The new curve replaces the current one before the question is asked. Answering "No" skips
    // the send but does not bring the old curve back.
    editor_.newCurve();
    redrawCanvas();
    if (!askYesNo(NEW_CURVE_QUESTION)) return;
    showProgressGauge();
    sendCurve(editor_.table);
}

void Ccurve::onMenuNew(wxCommandEvent& event) { onNew(event); }

void Ccurve::onDefault(wxCommandEvent& event) {
    event.Skip();
    // As with a new curve, the reset happens before the question and stays whatever the answer.
    initialiseEditor();
    editor_.selectedPoint = -1;
    // `initialiseEditor` does not touch the check boxes, so they are ticked here to go with the
    // reset editor.
    gridBox_->SetValue(true);
    vertexBox_->SetValue(true);
    realTimeBox_->SetValue(true);
    redrawCanvas();
    if (!askYesNo(DEFAULT_CURVE_QUESTION)) return;
    showProgressGauge();
    sendCurve(editor_.table);
}

void Ccurve::onGrid(wxCommandEvent& event) {
    event.Skip();
    editor_.showGrid = gridBox_->GetValue();
    gridBox_->Refresh();
    redrawCanvas();
}

void Ccurve::onVertex(wxCommandEvent& event) {
    event.Skip();
    editor_.showVertices = vertexBox_->GetValue();
    vertexBox_->Refresh();
    redrawCanvas();
}

void Ccurve::onRealTime(wxCommandEvent& event) {
    event.Skip();
    // No redraw is needed: `showStatusForPress` reads the flag at the next press.
    editor_.realTime = realTimeBox_->GetValue();
    realTimeBox_->Refresh();
}

void Ccurve::onSave(wxCommandEvent& event) {
    event.Skip();
    std::string name;
    {
        Filename ask(this, LibraryKind::Curve, ID_FILENAME_DIALOG, tr("Filename"), wxDefaultPosition,
                     wxSize(400, 300), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
        if (ask.ShowModal() != wxID_OK) return;
        name = ask.chosenName();
    }
    // The file stores the table its key points give, as a file is sent with its table.
    CurveKeyPoints points = editor_.points;
    ResponseTable table = editor_.table;
    computeResponseTable(points, table);
    const FileResult written = writeCurveFile(libraryNamePath(LibraryKind::Curve, name), table, points);
    if (!written) {
        tell(written.error, wxICON_ERROR);
        return;
    }
    nameBox_->ChangeValue(wxString::FromUTF8(name + libraryExtension(LibraryKind::Curve)));
    refreshCurveFileList();
}

void Ccurve::onKeep(wxCommandEvent& event) {
    event.Skip();
    editor_.keep(slotOf(event, ID_MENU_KEEP + 1));
}

void Ccurve::onToggleShow(wxCommandEvent& event) {
    event.Skip();
    editor_.toggleShow(slotOf(event, ID_MENU_SHOW + 1));
    redrawCanvas();
}

void Ccurve::onRestore(wxCommandEvent& event) {
    event.Skip();
    editor_.requestRestore(slotOf(event, ID_MENU_RESTORE + 1));
    // Must follow the request: rendering calls `prepareRedraw`, the next step the editor gets, and
    // the canvas and output column are filled from its result.
    redrawCanvas();
}

void Ccurve::onSendSlot(wxCommandEvent& event) {
    event.Skip();
    const int slot = slotOf(event, ID_MENU_SEND + 1);
    // Asks the same state that greys the menu entry, so a slot's table is read just when the
    // editor allows it to be sent. The curve being edited is left alone.
    if (!editor_.slotMenuState(slot).sendEnabled) return;
    showProgressGauge();
    sendCurve(editor_.slotTable(slot));
}

void Ccurve::onDeleteSlot(wxCommandEvent& event) {
    event.Skip();
    editor_.deleteSlot(slotOf(event, ID_MENU_DELETE + 1));
    // The deleted curve may have been among those on show, so the canvas is drawn again without
    // it.
    redrawCanvas();
}
