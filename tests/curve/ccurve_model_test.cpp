// The curve editor's rules without a window: canvas geometry, hit test, dragging
// within limits, the scratch slots and their menu states, what the list commands
// take, and the selection after a delete.
#include "curve/ccurve_model.h"

#include <gtest/gtest.h>

#include <functional>

#include <cstring>

using namespace tonarix;

namespace {

ResponseTable tableOf(CurveKeyPoints p) {
    ResponseTable t{};
    computeResponseTable(p, t);
    return t;
}

// StartCurve's P3 (input 58) sits at canvas x 232, y 207.
constexpr int P3_X = 58 * 4;
constexpr int P3_Y = (127 - 58) * 3;

}  // namespace

TEST(CcurveGeometry, ValuesAndCanvasPixels) {
    EXPECT_EQ(canvasXOfInput(0), 0);
    EXPECT_EQ(canvasXOfInput(127), 508);
    EXPECT_EQ(canvasYOfOutput(127), 0);
    EXPECT_EQ(canvasYOfOutput(0), 381);

    // Height on the canvas to output: clamped to 0-127 above and below the canvas.
    struct {
        int cy;
        int output;
    } heights[] = {{-1000, 127}, {-1, 127}, {0, 127}, {1, 126}, {3, 126}, {4, 125}, {207, 58},
                   {378, 1},     {379, 0},  {381, 0}, {382, 0}, {5000, 0}};
    for (const auto& h : heights) EXPECT_EQ(outputAtCanvasY(h.cy), h.output) << "cy " << h.cy;

    struct {
        int x, y;
        bool inside;
    } spots[] = {{0, 0, true},    {509, 380, true},  {510, 0, false},  {0, 381, true},
                 {0, 388, true},  {0, 389, false},   {-1, 10, false},  {10, -1, false},
                 {255, 190, true}};  // 381-388: the margin under the scale
    for (const auto& s : spots) EXPECT_EQ(insideCanvas(s.x, s.y), s.inside) << s.x << "," << s.y;
}

TEST(CcurveGeometry, HitTestIsHorizontalWithinFourPixelsLowerIndexWins) {
    struct {
        int cx;
        int hit;
    } cases[] = {{P3_X, 3}, {P3_X - 3, 3}, {P3_X + 3, 3}, {P3_X - 4, -1}, {P3_X + 4, -1}, {0, 0},
                 {3, 0},     {4, -1},      {508, 6},      {505, 6},       {504, -1},      {-3, 0}};
    for (const auto& c : cases) EXPECT_EQ(hitKeyPoint(StartCurve, c.cx), c.hit) << "cx " << c.cx;

    // Two points within reach of one press: the lower index is taken.
    CurveKeyPoints close = StartCurve;
    close.keyX[1] = 1;  // canvas x 4
    EXPECT_EQ(hitKeyPoint(close, 2), 0);
    EXPECT_EQ(hitKeyPoint(close, 3), 0);
    EXPECT_EQ(hitKeyPoint(close, 5), 1);
}

TEST(CcurveGeometry, MarkersGridPolylineAndPolygon) {
    // Marker corners: P0 (-4, -8), P6 (-7, -3), the others (-7, -5) from the point.
    EXPECT_EQ(markerOrigin(StartCurve, 0), (CanvasPoint{-4, 381 - 8}));
    EXPECT_EQ(markerOrigin(StartCurve, 3), (CanvasPoint{P3_X - 7, P3_Y - 5}));
    EXPECT_EQ(markerOrigin(StartCurve, 6), (CanvasPoint{508 - 7, -3}));

    const auto grid = gridLines();
    ASSERT_EQ(grid.size(), 28u);
    EXPECT_EQ(grid[0].from, (CanvasPoint{0, 24}));
    EXPECT_EQ(grid[0].to, (CanvasPoint{512, 24}));
    EXPECT_EQ(grid[15].from.y, 384);  // the sixteenth lies just below the canvas
    EXPECT_EQ(grid[16].from, (CanvasPoint{40, 0}));
    EXPECT_EQ(grid[27].to, (CanvasPoint{480, 381}));

    const auto line = tablePolyline(tableOf(StartCurve));
    EXPECT_EQ(line[0], (CanvasPoint{0, 381}));
    EXPECT_EQ(line[64], (CanvasPoint{256, 189}));
    EXPECT_EQ(line[127], (CanvasPoint{508, 0}));

    const auto polygon = controlPolygon(StartCurve);
    EXPECT_EQ(polygon[0].from, (CanvasPoint{0, 381}));
    EXPECT_EQ(polygon[2].to, (CanvasPoint{P3_X, P3_Y}));
    EXPECT_EQ(polygon[5].to, (CanvasPoint{508, 0}));

    // The marker: 13 rows of 13 pixels in its five colours.
    for (const char* row : KEY_POINT_MARKER) {
        ASSERT_EQ(std::strlen(row), 13u);
        EXPECT_EQ(std::strspn(row, "BWGLN"), 13u) << row;
    }
    EXPECT_STREQ(KEY_POINT_MARKER[0], "BBBGLGGGGBBBB");
    EXPECT_STREQ(KEY_POINT_MARKER[12], "BBBBBBGGGBBBB");
}

TEST(CcurveEditor, StartsWithStartCurveAndEverythingOn) {
    CurveEditor e;
    EXPECT_EQ(e.points, StartCurve);
    EXPECT_EQ(e.table, tableOf(StartCurve));
    EXPECT_EQ(e.listSource, ListSource::None);
    EXPECT_TRUE(e.showGrid && e.showVertices && e.realTime);
    EXPECT_FALSE(e.dragging);
    EXPECT_EQ(e.selectedPoint, -1);
    EXPECT_EQ(e.scaleX, 4);
    EXPECT_EQ(e.scaleY, 3);
    for (const KeptCurve& k : e.kept) EXPECT_FALSE(k.occupied || k.shown || k.restoreRequested);

    // initialise() brings all of it back.
    e.points.keyY[3] = 100;
    e.keep(1);
    e.listSource = ListSource::File;
    e.showGrid = e.realTime = false;
    e.initialise();
    EXPECT_EQ(e.points, StartCurve);
    EXPECT_FALSE(e.kept[1].occupied);
    EXPECT_EQ(e.listSource, ListSource::None);
    EXPECT_TRUE(e.showGrid && e.realTime);
}

TEST(CcurveEditor, PressSelectsOnlyOnTheCanvasAndWithinReach) {
    CurveEditor e;
    e.selectedPoint = 4;
    PressResult r = e.press(P3_X, 600);  // below the canvas
    EXPECT_FALSE(r.onCanvas);
    EXPECT_FALSE(r.hit);
    EXPECT_EQ(e.selectedPoint, -1);

    r = e.press(P3_X + 4, 10);  // on the canvas, 4 pixels from P3: no drag
    EXPECT_TRUE(r.onCanvas);
    EXPECT_FALSE(r.hit);
    EXPECT_FALSE(e.dragging);
    EXPECT_FALSE(e.moveTo(100, 100));
    EXPECT_EQ(e.points, StartCurve);

    // The height of the press does not matter.
    r = e.press(P3_X + 3, 5);
    EXPECT_TRUE(r.hit);
    EXPECT_TRUE(e.dragging);
    EXPECT_EQ(e.selectedPoint, 3);
    EXPECT_EQ(e.leftNeighbour, 2);
    EXPECT_EQ(e.rightNeighbour, 4);
    EXPECT_EQ(e.dragMode, DragMode::Inner);

    e.press(1, 200);
    EXPECT_EQ(e.selectedPoint, 0);
    EXPECT_EQ(e.rightNeighbour, 1);
    EXPECT_EQ(e.dragMode, DragMode::First);
    e.press(507, 200);
    EXPECT_EQ(e.selectedPoint, 6);
    EXPECT_EQ(e.leftNeighbour, 5);
    EXPECT_EQ(e.rightNeighbour, 6);
    EXPECT_EQ(e.dragMode, DragMode::Last);
}

TEST(CcurveEditor, DraggedPointsStayWithinTheirLimits) {
    struct Case {
        const char* what;
        int pressX;
        int toX, toY;
        int point;
        int x, y;  // the point afterwards
    } cases[] = {
        {"P3 far left stops after P2", P3_X, -300, P3_Y, 3, 41, 58},
        {"P3 onto P4 stops before it", P3_X, 73 * 4, P3_Y, 3, 72, 58},
        {"P3 far right stops before P4", P3_X, 2000, P3_Y, 3, 72, 58},
        {"P3 between its neighbours", P3_X, 50 * 4 + 3, 381 - 3 * 90 - 2, 3, 50, 90},
        {"above the canvas gives 127", P3_X, P3_X, -50, 3, 58, 127},
        {"below the canvas gives 0", P3_X, P3_X, 900, 3, 58, 0},
        {"P1 left stops after P0", 80, -10, 300, 1, 1, 27},
        {"P5 right stops before P6", 97 * 4, 600, 300, 5, 126, 27},
        {"P0 moves only vertically", 2, 300, 0, 0, 0, 127},
        {"P0 below the canvas", 0, -40, 400, 0, 0, 0},
        {"P6 moves only vertically", 508, 20, 381, 6, 127, 0},
        {"P6 above the canvas", 506, 900, -1, 6, 127, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurveEditor e;
        ASSERT_TRUE(e.press(c.pressX, 100).hit);
        EXPECT_TRUE(e.moveTo(c.toX, c.toY));
        EXPECT_EQ(e.points.keyX[c.point], c.x);
        EXPECT_EQ(e.points.keyY[c.point], c.y);
        for (int i = 0; i < CURVE_KEY_POINT_COUNT; ++i)
            if (i != c.point) {
                EXPECT_EQ(e.points.keyX[i], StartCurve.keyX[i]) << "P" << i;
                EXPECT_EQ(e.points.keyY[i], StartCurve.keyY[i]) << "P" << i;
            }
        EXPECT_TRUE(keyPointsProblem(e.points).empty()) << keyPointsProblem(e.points);
    }

    // Dragging P0 writes table entry 0 at once.
    CurveEditor e;
    e.press(0, 0);
    e.moveTo(0, 381 - 3 * 40);
    EXPECT_EQ(e.table[0], 40);
}

TEST(CcurveEditor, NeighboursWithoutRoomKeepTheInput) {
    // Only a loaded file can put two points on one input; the dragged point between
    // them can then only move vertically, so the inputs never go backwards.
    CurveEditor e;
    e.points.keyX = {0, 20, 40, 41, 41, 97, 127};
    ASSERT_TRUE(e.press(41 * 4, 10).hit);
    EXPECT_EQ(e.selectedPoint, 3);
    for (int x : {-100, 0, 164, 400, 2000}) {
        e.moveTo(x, 30);
        EXPECT_EQ(e.points.keyX[3], 41) << "to x " << x;
        EXPECT_EQ(e.points.keyY[3], 117);
        EXPECT_TRUE(keyPointsProblem(e.points).empty());
    }
}

TEST(CcurveEditor, ReleaseSendsOnlyWithRealTime) {
    for (bool realTime : {true, false}) {
        SCOPED_TRACE(realTime ? "Real_time on" : "Real_time off");
        CurveEditor e;
        e.realTime = realTime;
        // A press and release on a point without movement: a drag that ends, point unmoved.
        e.press(P3_X + 2, 300);
        ReleaseResult r = e.release(400, 20);
        EXPECT_TRUE(r.dragEnded);
        EXPECT_EQ(r.send, realTime);
        EXPECT_EQ(e.points, StartCurve);
        EXPECT_FALSE(e.dragging);
        EXPECT_EQ(e.dragMode, DragMode::Inner);

        // After a movement the release position is the final one.
        e.press(P3_X, 300);
        e.moveTo(P3_X + 8, 300);
        r = e.release(P3_X + 16, 381 - 3 * 70);
        EXPECT_EQ(r.send, realTime);
        EXPECT_EQ(e.points.keyX[3], 62);
        EXPECT_EQ(e.points.keyY[3], 70);

        // No drag: nothing ends, nothing is sent.
        r = e.release(10, 10);
        EXPECT_FALSE(r.dragEnded);
        EXPECT_FALSE(r.send);
    }

    CurveEditor e;
    e.press(P3_X, 0);
    e.cancelDrag();
    EXPECT_FALSE(e.dragging);
    EXPECT_FALSE(e.release(0, 0).dragEnded);
}

TEST(CcurveEditor, SlotsKeepShowRestoreAndDelete) {
    CurveEditor e;
    e.press(P3_X, 0);
    e.moveTo(P3_X, 0);  // P3 up to 127
    e.release(P3_X, 0);
    const CurveKeyPoints raised = e.points;
    ASSERT_EQ(raised.keyY[3], 127);

    e.keep(0);
    EXPECT_TRUE(e.kept[0].occupied);
    EXPECT_FALSE(e.kept[0].shown);
    EXPECT_EQ(e.kept[0].points, raised);

    // Shown: drawn behind the current curve, and stays drawn when the current one moves.
    e.toggleShow(0);
    e.newCurve();
    CanvasScene scene = e.prepareRedraw();
    ASSERT_EQ(scene.keptCount, 1);
    EXPECT_EQ(scene.keptTables[0], tableOf(raised));
    EXPECT_EQ(scene.table, tableOf(StartCurve));
    e.toggleShow(0);
    EXPECT_EQ(e.prepareRedraw().keptCount, 0);

    // Restore makes the slot's curve current at the redraw; the slot keeps its copy.
    e.keep(1);  // StartCurve
    e.requestRestore(0);
    e.requestRestore(1);
    EXPECT_FALSE(e.kept[0].restoreRequested);  // only one restore at a time
    e.points.keyY[2] = 3;
    e.prepareRedraw();
    EXPECT_EQ(e.points, StartCurve);
    EXPECT_TRUE(e.kept[1].occupied);
    EXPECT_FALSE(e.kept[1].restoreRequested);
    e.requestRestore(0);
    scene = e.prepareRedraw();
    EXPECT_EQ(e.points, raised);
    EXPECT_EQ(scene.table, tableOf(raised));

    // "New" drops a pending restore.
    e.requestRestore(1);
    e.newCurve();
    e.points.keyY[5] = 0;
    e.prepareRedraw();
    EXPECT_EQ(e.points.keyY[5], 0);

    // Keep overwrites an occupied slot; the slot's table is its own.
    e.keep(0);
    EXPECT_EQ(e.kept[0].points.keyY[5], 0);
    EXPECT_EQ(e.slotTable(0), tableOf(e.kept[0].points));

    e.toggleShow(0);
    e.requestRestore(0);
    e.deleteSlot(0);
    EXPECT_FALSE(e.kept[0].occupied || e.kept[0].shown || e.kept[0].restoreRequested);

    // An empty slot cannot be shown or restored (its points are no curve).
    e.toggleShow(2);
    e.requestRestore(2);
    EXPECT_FALSE(e.kept[2].shown || e.kept[2].restoreRequested);
    // Slots out of range are ignored.
    e.keep(3);
    e.keep(-1);
    e.deleteSlot(7);
}

TEST(CcurveEditor, MenuStatesFollowTheSlots) {
    CurveEditor e;
    e.keep(0);
    e.keep(1);
    e.toggleShow(1);
    struct {
        int slot;
        SlotMenuState expected;
    } cases[] = {
        {0, {true, true, false, true, true, true}},
        {1, {true, true, true, true, true, true}},
        {2, {false, false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        const SlotMenuState s = e.slotMenuState(c.slot);
        EXPECT_EQ(s.keepChecked, c.expected.keepChecked);
        EXPECT_EQ(s.showEnabled, c.expected.showEnabled);
        EXPECT_EQ(s.showChecked, c.expected.showChecked);
        EXPECT_EQ(s.restoreEnabled, c.expected.restoreEnabled);
        EXPECT_EQ(s.sendEnabled, c.expected.sendEnabled);
        EXPECT_EQ(s.deleteEnabled, c.expected.deleteEnabled);
    }
}

TEST(CcurveEditor, LoadingEmptiesAllSlots) {
    const BuiltinCurve& hard2 = BuiltinCurves[3];
    ASSERT_STREQ(hard2.name, "Hard2.crv");

    CurveEditor e;
    for (int k = 0; k < KEPT_CURVE_SLOTS; ++k) {
        e.keep(k);
        e.toggleShow(k);
    }
    EXPECT_TRUE(e.loadBuiltin(3));
    EXPECT_EQ(e.points, hard2.points);
    EXPECT_EQ(e.table, tableOf(hard2.points));
    for (int k = 0; k < KEPT_CURVE_SLOTS; ++k) {
        EXPECT_FALSE(e.slotMenuState(k).showEnabled);
        EXPECT_FALSE(e.kept[k].shown);
    }
    EXPECT_FALSE(e.loadBuiltin(10));
    EXPECT_FALSE(e.loadBuiltin(-1));
    EXPECT_EQ(e.points, hard2.points);

    // A curve from a file: its table is recomputed from its key points at once.
    e.keep(2);
    ResponseTable stored{};
    stored.fill(5);
    e.loadCurve(stored, StartCurve);
    EXPECT_EQ(e.table, tableOf(StartCurve));
    EXPECT_FALSE(e.kept[2].occupied);

    EXPECT_EQ(CurveEditor::builtinTable(6), [] {
        ResponseTable t;
        t.fill(100);
        return t;
    }());
}

TEST(CcurveEditor, RedrawShowsTheOutputColumn) {
    CurveEditor e;
    e.loadBuiltin(2);  // Normal.crv
    const CanvasScene scene = e.prepareRedraw();
    for (std::size_t row = 0; row < OUTPUT_COLUMN_ROWS; ++row)
        EXPECT_EQ(scene.outputColumn[row], e.table[OUTPUT_COLUMN_INPUTS[row]]) << "row " << row;
    EXPECT_EQ(scene.outputColumn[0], 0);
    EXPECT_EQ(scene.outputColumn[13], 127);
    EXPECT_TRUE(scene.grid);
    e.showGrid = false;
    e.showVertices = false;
    EXPECT_FALSE(e.prepareRedraw().grid);
    EXPECT_FALSE(e.prepareRedraw().vertices);
}

TEST(CcurveCommands, WhatLoadAndSendTake) {
    struct {
        ListSource source;
        int selection;
        CurveOrigin load;
        CurveOrigin send;
    } cases[] = {
        {ListSource::None, -1, CurveOrigin::Nothing, CurveOrigin::Nothing},
        {ListSource::None, 2, CurveOrigin::Nothing, CurveOrigin::Nothing},
        {ListSource::Builtin, 4, CurveOrigin::Builtin, CurveOrigin::Builtin},
        {ListSource::Builtin, -1, CurveOrigin::Nothing, CurveOrigin::Nothing},
        {ListSource::File, 0, CurveOrigin::SelectedFile, CurveOrigin::SelectedFile},
        // The selection lost (e.g. every file deleted): Send sends the editor's curve.
        {ListSource::File, -1, CurveOrigin::Nothing, CurveOrigin::CurrentCurve},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(loadOrigin(c.source, c.selection), c.load) << int(c.source) << " " << c.selection;
        EXPECT_EQ(sendOrigin(c.source, c.selection), c.send) << int(c.source) << " " << c.selection;
    }
}

TEST(CcurveCommands, SelectionAfterDelete) {
    struct {
        int selection, count, next;
    } cases[] = {
        {0, 1, -1},  // the only file: nothing left, the name box is emptied
        {4, 5, 3},   // the last: the one above it
        {0, 5, 0},   // the first: the one that moved up
        {2, 5, 2},   // in between: the one that moved up
        {1, 2, 0},
        {0, 2, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(selectionAfterDelete(c.selection, c.count), c.next) << c.selection << " of " << c.count;
}

// The keyboard moves a key point as a drag would, a step at a time and within the same
// limits; the table of what each move leaves, from StartCurve (0 20 40 58 73 97 127).
TEST(CcurveKeyboard, StepsStayWithinThePointsRange) {
    struct Case {
        const char* what;
        int point;
        std::function<bool(CurveEditor&)> move;
        bool moved;
        int x, y;
    };
    const Case cases[] = {
        {"output up", 3, [](CurveEditor& e) { return e.nudgeKeyboardPoint(0, 1); }, true, 58, 59},
        {"output down by ten", 3, [](CurveEditor& e) { return e.nudgeKeyboardPoint(0, -10); }, true, 58, 48},
        {"input right", 3, [](CurveEditor& e) { return e.nudgeKeyboardPoint(1, 0); }, true, 59, 58},
        {"input stops before the right neighbour", 3, [](CurveEditor& e) { return e.nudgeKeyboardPoint(40, 0); }, true, 72, 58},
        {"input stops after the left neighbour", 3, [](CurveEditor& e) { return e.nudgeKeyboardPoint(-40, 0); }, true, 41, 58},
        {"output stops at 127", 5, [](CurveEditor& e) { return e.nudgeKeyboardPoint(0, 100); }, true, 97, 127},
        {"P0 moves only up and down", 0, [](CurveEditor& e) { return e.nudgeKeyboardPoint(5, 3); }, true, 0, 3},
        {"P6 moves only up and down", 6, [](CurveEditor& e) { return e.nudgeKeyboardPoint(-5, -3); }, true, 127, 124},
        {"P0 cannot go below 0", 0, [](CurveEditor& e) { return e.nudgeKeyboardPoint(0, -1); }, false, 0, 0},
        {"Home puts the output at 0", 2, [](CurveEditor& e) { return e.keyboardPointToEnd(false, false); }, true, 40, 0},
        {"End puts the output at 127", 2, [](CurveEditor& e) { return e.keyboardPointToEnd(false, true); }, true, 40, 127},
        {"Ctrl+End: the highest input", 2, [](CurveEditor& e) { return e.keyboardPointToEnd(true, true); }, true, 57, 40},
        {"Ctrl+Home: the lowest input", 2, [](CurveEditor& e) { return e.keyboardPointToEnd(true, false); }, true, 21, 40},
    };
    for (const Case& c : cases) {
        CurveEditor e;
        e.chooseKeyboardPoint(c.point);
        EXPECT_EQ(c.move(e), c.moved) << c.what;
        EXPECT_EQ(e.points.keyX[c.point], c.x) << c.what;
        EXPECT_EQ(e.points.keyY[c.point], c.y) << c.what;
        for (int other = 0; other < CURVE_KEY_POINT_COUNT; ++other) {
            if (other != c.point) {
                EXPECT_EQ(e.points.keyX[other], StartCurve.keyX[other]) << c.what;
            }
        }
    }

    // Neighbours with no input between them: the input stays, as a drag leaves it.
    CurveEditor tight;
    tight.points.keyX = {0, 20, 21, 22, 73, 97, 127};
    tight.chooseKeyboardPoint(2);
    EXPECT_FALSE(tight.nudgeKeyboardPoint(1, 0));
    EXPECT_EQ(tight.points.keyX[2], 21);

    // Choosing the point: Left/Right stop at the ends, 1-7 are clamped.
    CurveEditor e;
    e.stepKeyboardPoint(-1);
    EXPECT_EQ(e.keyboardPoint, 0);
    e.chooseKeyboardPoint(9);
    EXPECT_EQ(e.keyboardPoint, CURVE_KEY_POINT_COUNT - 1);
    e.stepKeyboardPoint(1);
    EXPECT_EQ(e.keyboardPoint, CURVE_KEY_POINT_COUNT - 1);
}
