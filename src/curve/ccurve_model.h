// The curve editor's state and rules, free of any window: the mapping between canvas
// pixels and curve values, the hit test and the drag of key points, the three scratch
// slots with the enabling of their menu commands, the choice of what Load and Send
// take from the two lists, the selection after a file is deleted, and what one redraw
// of the canvas shows. The dialog (curve/ccurve_ui.h) draws this and routes events here.
//
// Canvas coordinates have their origin at the canvas's top left corner: input v is at
// x = v * scaleX, output w at y = (127 - w) * scaleY, output 127 at the top.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "curve/curve_model.h"

namespace tonarix {

constexpr int CANVAS_WIDTH = 510;
constexpr int CANVAS_HEIGHT = 381;  // output 127 at the top row, output 0 just under row 380
// Rows shown under the scale, so that a key point at output 0 shows its whole marker
// and a press on it lands on the canvas.
constexpr int CANVAS_MARGIN_BOTTOM = 8;
constexpr int CANVAS_SHOWN_HEIGHT = CANVAS_HEIGHT + CANVAS_MARGIN_BOTTOM;
constexpr int DEFAULT_SCALE_X = 4;  // canvas pixels per input step
constexpr int DEFAULT_SCALE_Y = 3;  // canvas pixels per output step
// A press selects a key point when it lies horizontally less than this many pixels
// from it; the height of the press does not matter.
constexpr int KEY_POINT_HIT_DISTANCE = 4;

constexpr int KEPT_CURVE_SLOTS = 3;

// The inputs whose table entries the output column shows, top to bottom.
constexpr std::size_t OUTPUT_COLUMN_ROWS = 14;
inline constexpr std::array<int, OUTPUT_COLUMN_ROWS> OUTPUT_COLUMN_INPUTS{0,  10, 20, 30,  40,  50,  60,
                                                                         70, 80, 90, 100, 110, 120, 127};

// The key point marker, 13 x 13 pixels, one letter a pixel: B black, W white, G grey
// (128, 128, 128), L light grey (192, 192, 192), N navy (0, 0, 128).
constexpr int MARKER_SIZE = 13;
extern const char* const KEY_POINT_MARKER[MARKER_SIZE];

struct CanvasPoint {
    int x = 0;
    int y = 0;
};
inline bool operator==(CanvasPoint a, CanvasPoint b) { return a.x == b.x && a.y == b.y; }

struct CanvasLine {
    CanvasPoint from;
    CanvasPoint to;
};

// ---------------------------------------------------------------------------
// Geometry

inline int canvasXOfInput(int input, int scaleX = DEFAULT_SCALE_X) { return input * scaleX; }
inline int canvasYOfOutput(int output, int scaleY = DEFAULT_SCALE_Y) { return (127 - output) * scaleY; }

// Whether a canvas position lies on the canvas as shown (510 x 389 from the origin).
bool insideCanvas(int cx, int cy);

// The output a pointer at canvas height cy stands for: 127 above the canvas, 0 below
// it, otherwise the steps above the bottom (127 * scaleY), truncated.
int outputAtCanvasY(int cy, int scaleY = DEFAULT_SCALE_Y);

// The key point a press at canvas x selects: the lowest index whose input lies less
// than KEY_POINT_HIT_DISTANCE pixels away horizontally; -1 when none does.
int hitKeyPoint(const CurveKeyPoints& points, int cx, int scaleX = DEFAULT_SCALE_X);

// Where a key point sits on the canvas.
CanvasPoint keyPointPosition(const CurveKeyPoints& points, int index, int scaleX = DEFAULT_SCALE_X,
                             int scaleY = DEFAULT_SCALE_Y);

// The top left corner of a key point's marker: offset (-4, -8) for P0, (-7, -3) for
// P6 and (-7, -5) for P1 ... P5 from the key point's position, so that the end points'
// markers stay mostly on the canvas.
CanvasPoint markerOrigin(const CurveKeyPoints& points, int index, int scaleX = DEFAULT_SCALE_X,
                         int scaleY = DEFAULT_SCALE_Y);

// The 128 vertices of a table's polyline: (i * scaleX, (127 - entry i) * scaleY).
std::array<CanvasPoint, RESPONSE_TABLE_SIZE> tablePolyline(const ResponseTable& table,
                                                           int scaleX = DEFAULT_SCALE_X,
                                                           int scaleY = DEFAULT_SCALE_Y);

// The grid: sixteen horizontal lines every 8 output steps (y = 8 * scaleY * k, from x = 0
// to 127 * scaleX + 4), then twelve vertical lines every 10 input steps (x = 10 * scaleX * k,
// from y = 0 to 127 * scaleY).
std::vector<CanvasLine> gridLines(int scaleX = DEFAULT_SCALE_X, int scaleY = DEFAULT_SCALE_Y);

// The control polygon: P0-P1, P1-P2, ... P5-P6 between the key points' positions.
std::array<CanvasLine, CURVE_KEY_POINT_COUNT - 1> controlPolygon(const CurveKeyPoints& points,
                                                                 int scaleX = DEFAULT_SCALE_X,
                                                                 int scaleY = DEFAULT_SCALE_Y);

// ---------------------------------------------------------------------------
// Lists and commands

// Which list the user chose from last; changed only by a selection in one of the lists
// and reset when the editor is initialised.
enum class ListSource { None = 0, Builtin = 1, File = 2 };

// What "Load" and "Send" take.
enum class CurveOrigin {
    Nothing,       // the command does nothing
    SelectedFile,  // the file selected in the file list
    Builtin,       // the built-in curve selected in the built-in list
    CurrentCurve,  // the curve in the editor ("Send" from the file list with no selection)
};
// selection: the selected position of the list named by source, -1 when none.
CurveOrigin loadOrigin(ListSource source, int selection);
CurveOrigin sendOrigin(ListSource source, int selection);

// After the file at position selection of a list of count entries (both taken before
// deleting) was deleted: the position to select in the refreshed list, or -1 when the
// list is now empty and the name box is cleared. The entry that moved into the deleted
// one's place is chosen; when the last entry went, the one above it.
int selectionAfterDelete(int selection, int count);

// ---------------------------------------------------------------------------
// The editor

enum class DragMode {
    Inner = 0,  // P1 ... P5: between their neighbours, at least one input step apart
    Last = 1,   // P6: only vertically, input 127
    First = 2,  // P0: only vertically, input 0
};

struct KeptCurve {
    CurveKeyPoints points{};
    bool occupied = false;
    bool shown = false;             // drawn behind the current curve
    bool restoreRequested = false;  // made current by the next redraw
};

// The check and enable states of one slot's items in the context menu.
struct SlotMenuState {
    bool keepChecked = false;  // "Keep Curve": always enabled
    bool showEnabled = false;
    bool showChecked = false;
    bool restoreEnabled = false;
    bool sendEnabled = false;    // never checked
    bool deleteEnabled = false;  // never checked
};

// What one redraw shows.
struct CanvasScene {
    int scaleX = DEFAULT_SCALE_X;
    int scaleY = DEFAULT_SCALE_Y;
    bool grid = true;
    bool vertices = true;
    // The tables of the shown slots, in slot order; the first keptCount are used.
    std::array<ResponseTable, KEPT_CURVE_SLOTS> keptTables{};
    int keptCount = 0;
    ResponseTable table{};  // the current curve
    CurveKeyPoints points{};
    std::array<int, OUTPUT_COLUMN_ROWS> outputColumn{};  // table entries of OUTPUT_COLUMN_INPUTS
};

// What a press on the canvas did.
struct PressResult {
    bool onCanvas = false;  // inside the canvas: the status row shows gauge or hint by realTime
    bool hit = false;       // a key point was hit and a drag began
};

// What a release did.
struct ReleaseResult {
    bool dragEnded = false;  // a drag was in progress and is over
    bool send = false;       // realTime is set: the curve goes to the instrument now
};

class CurveEditor {
public:
    CurveEditor() { initialise(); }

    // The state of a freshly opened editor (and of "Default"): StartCurve and its table,
    // empty slots, no list chosen, scales 4 and 3, all three options on, no drag.
    void initialise();

    // --- Drag
    // A left press at canvas position (cx, cy). Outside the canvas it only clears
    // selectedPoint. Otherwise the key point hit (if any) starts a drag.
    PressResult press(int cx, int cy);
    // Pointer movement during a drag: the dragged point follows the pointer within its
    // limits. Returns whether a drag is in progress (and the canvas needs a redraw).
    bool moveTo(int cx, int cy);
    // The left release at (cx, cy). When the point was moved during this drag, the
    // release position is its final one (the last movement before a release can be
    // lost on the way); a press and release without movement leave it where it was.
    ReleaseResult release(int cx, int cy);
    // The drag is broken off (the pointer capture was taken away): nothing is sent.
    void cancelDrag();

    // --- Keyboard: the same moves as the mouse, a step at a time, within the same limits
    // (P0 and P6 only up and down, P1-P5 between their neighbours, outputs 0-127).
    // The key point the keys work on, 0-6 (Left/Right step through them, 1-7 choose one).
    int keyboardPoint = 0;
    void chooseKeyboardPoint(int point);
    void stepKeyboardPoint(int delta);
    // Moves the chosen point by whole steps of input and output; whether it moved.
    bool nudgeKeyboardPoint(int inputSteps, int outputSteps);
    // Home/End: its output to 0 or 127, or (input) its input to the lowest or highest
    // it may take; whether it moved.
    bool keyboardPointToEnd(bool input, bool highest);
    // The inputs the point may take: [lowest, highest].
    int lowestInput(int point) const;
    int highestInput(int point) const;

    // --- Slots (slot 0 ... 2 is "Curve1" ... "Curve3")
    void keep(int slot);             // copies the current curve into the slot (overwrites)
    void toggleShow(int slot);       // only an occupied slot
    void requestRestore(int slot);   // only an occupied slot; the next redraw applies it
    void deleteSlot(int slot);       // clears all its flags
    void emptySlots();
    SlotMenuState slotMenuState(int slot) const;
    // The table of an occupied slot's curve (for "Send"); the current curve is untouched.
    ResponseTable slotTable(int slot) const;

    // --- Whole curves
    // "New": StartCurve, its table; pending restores are dropped.
    void newCurve();
    // "Load" of a built-in curve (position 0-9) or of a curve read from a file: it
    // becomes current and all slots are emptied. false for a position out of range.
    bool loadBuiltin(int position);
    void loadCurve(const ResponseTable& fileTable, const CurveKeyPoints& filePoints);
    // The table of a built-in curve (for "Send"); the current curve is untouched.
    static ResponseTable builtinTable(int position);

    // --- Redraw
    // Applies a requested restore, recomputes the current table (and one per shown slot)
    // and returns what the canvas and the output column show.
    CanvasScene prepareRedraw();

    // --- State (the dialog reads it; tests set it up)
    CurveKeyPoints points{};
    ResponseTable table{};
    std::array<KeptCurve, KEPT_CURVE_SLOTS> kept{};
    ListSource listSource = ListSource::None;
    int scaleX = DEFAULT_SCALE_X;
    int scaleY = DEFAULT_SCALE_Y;
    bool showGrid = true;
    bool showVertices = true;
    bool realTime = true;
    bool dragging = false;
    bool movedDuringDrag = false;
    int selectedPoint = -1;
    int leftNeighbour = 0;
    int rightNeighbour = 0;
    DragMode dragMode = DragMode::Inner;

private:
    static bool validSlot(int slot) { return slot >= 0 && slot < KEPT_CURVE_SLOTS; }
};

}  // namespace tonarix
