/*
 * Holds the curve editor's state and turns pointer, keyboard and menu actions into changes of
 * seven key points, without drawing anything itself. Free functions convert between canvas pixels
 * and curve values, and CurveEditor builds its hit test and drag on them. A mouse edit runs press,
 * moveTo, release, while keyboard edits change the same points directly. Edits touch at most the
 * first entry of the response table, and prepareRedraw applies a pending restore, computes the
 * whole table and hands back a scene to draw. Table entries read between an edit and the next
 * prepareRedraw can therefore lag behind the points.
 */
#include "curve/ccurve_model.h"

#include <algorithm>

#include <cstdlib>

namespace tonarix {

// One string per marker row. A lost comma would join two rows into one string and leave the last
// pointer null.
const char* const KEY_POINT_MARKER[MARKER_SIZE] = {
    "BBBGLGGGGBBBB",  //
    "BBLLLLGGGGBBB",  //
    "BLLWLLLGGGGBB",  //
    "GLWWWLLLLNGBB",  //
    "GLLWWLLLLNGGG",  //
    "GGLLLLLGNNGGG",  //
    "GGGGGGGNNNGGG",  //
    "GGNNNGNNNNGGG",  //
    "BGGNNNNNNGGGG",  //
    "BGGGNNNNGGGGB",  //
    "BBGGGGGGGGGGB",  //
    "BBGGGGGGGGGBB",  //
    "BBBBBBGGGBBBB",  //
};

// ---------------------------------------------------------------------------
// Geometry

bool insideCanvas(int cx, int cy) { return cx >= 0 && cx < CANVAS_WIDTH && cy >= 0 && cy < CANVAS_SHOWN_HEIGHT; }

// With scaleY 3 the top is 381: cy 0 gives 381 / 3 = 127, cy 1 gives 380 / 3 = 126, and cy 379
// gives 2 / 3 = 0. Clamping before the division keeps a pointer dragged off the canvas from
// producing an output outside 0 to 127.
int outputAtCanvasY(int cy, int scaleY) {
    const int top = CURVE_VALUE_MAX * scaleY;
    int above;
    if (cy < 0)
        above = top;
    else if (cy > top)
        above = 0;
    else
        above = top - cy;
    return above / scaleY;
}

// At scale 4 a point with input 10 sits at x 40 and is hit from 37 to 43. If the next point has
// input 11 (x 44), a press at 42 is within reach of both and the lower index wins.
int hitKeyPoint(const CurveKeyPoints& points, int cx, int scaleX) {
    for (int i = 0; i < CURVE_KEY_POINT_COUNT; ++i)
        if (std::abs(points.keyX[i] * scaleX - cx) < KEY_POINT_HIT_DISTANCE) return i;
    return -1;
}

CanvasPoint keyPointPosition(const CurveKeyPoints& points, int index, int scaleX, int scaleY) {
    return {canvasXOfInput(points.keyX[index], scaleX), canvasYOfOutput(points.keyY[index], scaleY)};
}

// For P0 at output 0 and scale 3 the position is y 381, so its marker covers rows 373 to 385,
// inside the 389 rows shown.
CanvasPoint markerOrigin(const CurveKeyPoints& points, int index, int scaleX, int scaleY) {
    const CanvasPoint at = keyPointPosition(points, index, scaleX, scaleY);
    if (index == 0) return {at.x - 4, at.y - 8};
    if (index == CURVE_KEY_POINT_COUNT - 1) return {at.x - 7, at.y - 3};
    return {at.x - 7, at.y - 5};
}

std::array<CanvasPoint, RESPONSE_TABLE_SIZE> tablePolyline(const ResponseTable& table, int scaleX, int scaleY) {
    std::array<CanvasPoint, RESPONSE_TABLE_SIZE> line;
    for (int i = 0; i < RESPONSE_TABLE_SIZE; ++i) line[i] = {canvasXOfInput(i, scaleX), canvasYOfOutput(table[i], scaleY)};
    return line;
}

std::vector<CanvasLine> gridLines(int scaleX, int scaleY) {
    std::vector<CanvasLine> lines;
    lines.reserve(28);
    // Lines are counted from the top, so they fall on outputs 119, 111 and so on, not on multiples
    // of 8. At scale 3 the sixteenth is at y 384, one step below output 0.
    for (int k = 1; k <= 16; ++k) {
        const int y = 8 * scaleY * k;
        lines.push_back({{0, y}, {CURVE_VALUE_MAX * scaleX + 4, y}});
    }
    for (int k = 1; k <= 12; ++k) {
        const int x = 10 * scaleX * k;
        lines.push_back({{x, 0}, {x, CURVE_VALUE_MAX * scaleY}});
    }
    return lines;
}

std::array<CanvasLine, CURVE_KEY_POINT_COUNT - 1> controlPolygon(const CurveKeyPoints& points, int scaleX,
                                                                 int scaleY) {
    std::array<CanvasLine, CURVE_KEY_POINT_COUNT - 1> lines;
    for (int i = 0; i + 1 < CURVE_KEY_POINT_COUNT; ++i)
        lines[i] = {keyPointPosition(points, i, scaleX, scaleY), keyPointPosition(points, i + 1, scaleX, scaleY)};
    return lines;
}

// ---------------------------------------------------------------------------
// Lists and commands

CurveOrigin loadOrigin(ListSource source, int selection) {
    if (selection < 0) return CurveOrigin::Nothing;
    if (source == ListSource::File) return CurveOrigin::SelectedFile;
    if (source == ListSource::Builtin) return CurveOrigin::Builtin;
    return CurveOrigin::Nothing;
}

// Differs from loadOrigin in one case: with the file list chosen last and no entry selected, Send
// takes the edited curve where Load does nothing.
CurveOrigin sendOrigin(ListSource source, int selection) {
    if (source == ListSource::File) return selection < 0 ? CurveOrigin::CurrentCurve : CurveOrigin::SelectedFile;
    if (source == ListSource::Builtin && selection >= 0) return CurveOrigin::Builtin;
    return CurveOrigin::Nothing;
}

// With 5 entries, deleting position 4 selects 3, while deleting position 2 keeps 2, now held by
// the following entry.
int selectionAfterDelete(int selection, int count) {
    if (count <= 1) return -1;
    if (selection == count - 1) return selection - 1;
    return selection;
}

// ---------------------------------------------------------------------------
// The editor

void CurveEditor::initialise() {
    selectedPoint = -1;
    dragMode = DragMode::Inner;
    dragging = false;
    movedDuringDrag = false;
    listSource = ListSource::None;
    points = StartCurve;
    scaleX = DEFAULT_SCALE_X;
    scaleY = DEFAULT_SCALE_Y;
    showGrid = showVertices = realTime = true;
    table.fill(0);
    computeResponseTable(points, table);
    kept.fill(KeptCurve{});
}

PressResult CurveEditor::press(int cx, int cy) {
    selectedPoint = -1;
    PressResult result;
    if (!insideCanvas(cx, cy)) return result;
    result.onCanvas = true;
    const int hit = hitKeyPoint(points, cx, scaleX);
    if (hit < 0) return result;

    result.hit = true;
    dragging = true;
    movedDuringDrag = false;
    selectedPoint = hit;
    // This is -1 for P0. That is harmless because moveTo reads the neighbours in Inner mode alone,
    // so the mode must be set together with them.
    leftNeighbour = hit - 1;
    if (hit == 0) {
        rightNeighbour = 1;
        dragMode = DragMode::First;
    } else if (hit == CURVE_KEY_POINT_COUNT - 1) {
        rightNeighbour = CURVE_KEY_POINT_COUNT - 1;
        dragMode = DragMode::Last;
    } else {
        rightNeighbour = hit + 1;
        dragMode = DragMode::Inner;
    }
    return result;
}

int CurveEditor::lowestInput(int point) const {
    if (point <= 0) return 0;
    if (point >= CURVE_KEY_POINT_COUNT - 1) return CURVE_VALUE_MAX;
    const int left = points.keyX[point - 1] + 1, right = points.keyX[point + 1] - 1;
    // Neighbours with no input between them keep the point where it is, as a drag does.
    return left > right ? points.keyX[point] : left;
}

// Must fall back under the same condition as lowestInput. With neighbours at 20 and 21 both return
// the point's own input, so the range never turns upside down, which std::clamp does not allow.
int CurveEditor::highestInput(int point) const {
    if (point <= 0) return 0;
    if (point >= CURVE_KEY_POINT_COUNT - 1) return CURVE_VALUE_MAX;
    const int left = points.keyX[point - 1] + 1, right = points.keyX[point + 1] - 1;
    return left > right ? points.keyX[point] : right;
}

void CurveEditor::chooseKeyboardPoint(int point) {
    keyboardPoint = std::clamp(point, 0, CURVE_KEY_POINT_COUNT - 1);
}

void CurveEditor::stepKeyboardPoint(int delta) { chooseKeyboardPoint(keyboardPoint + delta); }

// For P0 and P6 the lowest and highest input are equal, so inputSteps has no effect on them. A
// step against a limit leaves both values unchanged and returns false.
bool CurveEditor::nudgeKeyboardPoint(int inputSteps, int outputSteps) {
    const int p = keyboardPoint;
    const int x = std::clamp(points.keyX[p] + inputSteps, lowestInput(p), highestInput(p));
    const int y = std::clamp(points.keyY[p] + outputSteps, 0, static_cast<int>(CURVE_VALUE_MAX));
    if (x == points.keyX[p] && y == points.keyY[p]) return false;
    points.keyX[p] = x;
    points.keyY[p] = y;
    // As a drag of P0 does: the table's first entry follows at once.
    if (p == 0) table[0] = y;
    return true;
}

// Expresses the target as a distance and lets nudgeKeyboardPoint do the move: from output 100, End
// asks for 27 steps up.
bool CurveEditor::keyboardPointToEnd(bool input, bool highest) {
    const int p = keyboardPoint;
    if (input) {
        const int target = highest ? highestInput(p) : lowestInput(p);
        return nudgeKeyboardPoint(target - points.keyX[p], 0);
    }
    return nudgeKeyboardPoint(0, (highest ? static_cast<int>(CURVE_VALUE_MAX) : 0) - points.keyY[p]);
}

bool CurveEditor::moveTo(int cx, int cy) {
    // Both checks matter: a press that misses clears selectedPoint but leaves dragging as it was,
    // and -1 must not reach the array index below.
    if (!dragging || selectedPoint < 0) return false;
    movedDuringDrag = true;
    const int output = outputAtCanvasY(cy, scaleY);
    switch (dragMode) {
        // With neighbours at 20 and 30 and scale 4, cx 50 gives 12 and is raised to 21, and cx 200
        // gives 50 and is lowered to 29.
        case DragMode::Inner: {
            const int left = points.keyX[leftNeighbour];
            const int right = points.keyX[rightNeighbour];
            int v = cx / scaleX;  // truncated towards zero, as the pointer may be left of the canvas
            if (v <= left)
                v = left + 1;
            else if (v >= right)
                v = right - 1;
            // Neighbours with no input between them (only a loaded file can have such):
            // moving sideways would put the points out of order, so the input stays.
            if (left + 1 > right - 1) v = points.keyX[selectedPoint];
            points.keyX[selectedPoint] = v;
            points.keyY[selectedPoint] = output;
            break;
        }
        case DragMode::Last:
            points.keyX[CURVE_KEY_POINT_COUNT - 1] = CURVE_VALUE_MAX;
            points.keyY[CURVE_KEY_POINT_COUNT - 1] = output;
            break;
        case DragMode::First:
            points.keyX[0] = 0;
            points.keyY[0] = output;
            table[0] = output;
            break;
    }
    return true;
}

ReleaseResult CurveEditor::release(int cx, int cy) {
    ReleaseResult result;
    if (!dragging) return result;
    // Has to run before the flags are cleared, since moveTo refuses to work once dragging is false
    // and depends on dragMode.
    if (movedDuringDrag) moveTo(cx, cy);
    dragging = false;
    movedDuringDrag = false;
    dragMode = DragMode::Inner;
    result.dragEnded = true;
    result.send = realTime;
    return result;
}

// Moves already made stay in the points. With dragging cleared, a later release reports neither an
// ended drag nor a send.
void CurveEditor::cancelDrag() {
    dragging = false;
    movedDuringDrag = false;
    dragMode = DragMode::Inner;
}

// The shown flag is left alone, so overwriting a slot that is on display changes what the next
// redraw draws for it.
void CurveEditor::keep(int slot) {
    if (!validSlot(slot)) return;
    kept[slot].points = points;
    kept[slot].occupied = true;
}

void CurveEditor::toggleShow(int slot) {
    if (!validSlot(slot) || !kept[slot].occupied) return;
    kept[slot].shown = !kept[slot].shown;
}

void CurveEditor::requestRestore(int slot) {
    if (!validSlot(slot) || !kept[slot].occupied) return;
    // Clears the other slots' requests too, so at most one is pending and the latest wins: asking
    // for slot 0 and then 2 restores 2.
    for (int k = 0; k < KEPT_CURVE_SLOTS; ++k) kept[k].restoreRequested = (k == slot);
}

void CurveEditor::deleteSlot(int slot) {
    if (!validSlot(slot)) return;
    kept[slot].occupied = kept[slot].shown = kept[slot].restoreRequested = false;
}

void CurveEditor::emptySlots() {
    for (int k = 0; k < KEPT_CURVE_SLOTS; ++k) deleteSlot(k);
}

SlotMenuState CurveEditor::slotMenuState(int slot) const {
    SlotMenuState s;
    if (!validSlot(slot)) return s;
    const KeptCurve& k = kept[slot];
    s.keepChecked = k.occupied;
    s.showEnabled = s.restoreEnabled = s.sendEnabled = s.deleteEnabled = k.occupied;
    s.showChecked = k.occupied && k.shown;
    return s;
}

// Computes on copies, leaving the slot's points and the current table untouched. The occupied flag
// is not checked here, so callers must check it; an invalid slot yields the current table.
ResponseTable CurveEditor::slotTable(int slot) const {
    ResponseTable t = table;
    if (!validSlot(slot)) return t;
    CurveKeyPoints p = kept[slot].points;
    computeResponseTable(p, t);
    return t;
}

void CurveEditor::newCurve() {
    points = StartCurve;
    computeResponseTable(points, table);
    // The kept curves survive, unlike on a load. A request left pending would replace StartCurve
    // at the next redraw.
    for (KeptCurve& k : kept) k.restoreRequested = false;
}

bool CurveEditor::loadBuiltin(int position) {
    // Checked before anything changes, so a bad position leaves the current curve and the slots
    // intact.
    if (position < 0 || position >= static_cast<int>(BUILTIN_CURVE_COUNT)) return false;
    points = BuiltinCurves[position].points;
    emptySlots();
    computeResponseTable(points, table);
    return true;
}

void CurveEditor::loadCurve(const ResponseTable& fileTable, const CurveKeyPoints& filePoints) {
    table = fileTable;
    points = filePoints;
    emptySlots();
    computeResponseTable(points, table);
}

// A position out of range gives a table of zeros, with no other sign of failure.
ResponseTable CurveEditor::builtinTable(int position) {
    ResponseTable t{};
    if (position < 0 || position >= static_cast<int>(BUILTIN_CURVE_COUNT)) return t;
    CurveKeyPoints p = BuiltinCurves[position].points;
    computeResponseTable(p, t);
    return t;
}

// Not a pure query: it may replace the current points. The restore must come before the table is
// computed, and the output column after it, or the scene would mix two curves.
CanvasScene CurveEditor::prepareRedraw() {
    CanvasScene scene;
    scene.scaleX = scaleX;
    scene.scaleY = scaleY;
    scene.grid = showGrid;
    scene.vertices = showVertices;
    for (int k = 0; k < KEPT_CURVE_SLOTS; ++k) {
        if (!kept[k].shown) continue;
        // Packs the shown slots without gaps: with slots 0 and 2 shown, their tables land in
        // entries 0 and 1 and keptCount becomes 2.
        scene.keptTables[scene.keptCount++] = slotTable(k);
    }
    for (KeptCurve& k : kept) {
        if (!k.restoreRequested) continue;
        points = k.points;
        // Dropping the request makes the restore happen once; otherwise every redraw would undo
        // later edits. The slot itself stays occupied.
        k.restoreRequested = false;
    }
    computeResponseTable(points, table);
    scene.table = table;
    scene.points = points;
    for (std::size_t row = 0; row < OUTPUT_COLUMN_ROWS; ++row) scene.outputColumn[row] = table[OUTPUT_COLUMN_INPUTS[row]];
    return scene;
}

}  // namespace tonarix
