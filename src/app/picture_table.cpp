/*
 * Holds one constant row for each picture and hands the rows out by index. The layout code takes
 * control id, image name and size from a row, the drag rules take its page and accept bits, so a
 * change to a row affects both what is shown and what can be dropped there.
 */
#include "app/picture_table.h"

#include <array>
#include <cassert>

#include "app/ids.h"

namespace tonarix {

namespace {

constexpr unsigned CONT = ACCEPTS_CONTINUOUS;
constexpr unsigned SW = ACCEPTS_SWITCH;
// The bits are 2 + 4 + 8 = 14, without the continuous bit 1. A function that is only continuous is
// therefore refused by these pictures, while one that belongs to both classes gets in through the
// switch bit.
constexpr unsigned BUTTON = ACCEPTS_SWITCH | ACCEPTS_NOTE | ACCEPTS_PROGRAM;

// A row is found by its position, not by its first field, so rows must stay in index order and the
// two must agree. A row too many does not compile, but a missing one would leave a zeroed row with
// null image names at the end. Width and height fix the control's size in the layout, so they have
// to match the image files.
const std::array<PictureInfo, CONTROL_COUNT> kPictures = {{
    {0, PAGE_OTHER, PICTURE_ID_NONE, "BC-A.jpg", "BC-B.jpg", 40, 40, CONT},
    {1, PAGE_KNOB_SLIDER, ID_K1_IMAGE, "K-A.gif", "K-B1.gif", 40, 40, CONT},
    {2, PAGE_KNOB_SLIDER, ID_K2_IMAGE, "K-A.gif", "K-B1.gif", 40, 40, CONT},
    {3, PAGE_KNOB_SLIDER, ID_K3_IMAGE, "K-A.gif", "K-B1.gif", 40, 40, CONT},
    {4, PAGE_KNOB_SLIDER, ID_K4_IMAGE, "K-A.gif", "K-B1.gif", 40, 40, CONT},
    {5, PAGE_KNOB_SLIDER, ID_K5_IMAGE, "K-A.gif", "K-B1.gif", 40, 40, CONT},
    {6, PAGE_KNOB_SLIDER, ID_K6_IMAGE, "K-A.gif", "K-B1.gif", 40, 40, CONT},
    {7, PAGE_KNOB_SLIDER, ID_K7_IMAGE, "K-A.gif", "K-B1.gif", 40, 40, CONT},
    {8, PAGE_KNOB_SLIDER, ID_K8_IMAGE, "K-A.gif", "K-B1.gif", 40, 40, CONT},
    {9, PAGE_KNOB_SLIDER, ID_S1_IMAGE, "S-A.jpg", "S-B.jpg", 40, 50, CONT},
    {10, PAGE_KNOB_SLIDER, ID_S2_IMAGE, "S-A.jpg", "S-B.jpg", 40, 50, CONT},
    {11, PAGE_KNOB_SLIDER, ID_S3_IMAGE, "S-A.jpg", "S-B.jpg", 40, 50, CONT},
    {12, PAGE_KNOB_SLIDER, ID_S4_IMAGE, "S-A.jpg", "S-B.jpg", 40, 50, CONT},
    {13, PAGE_KNOB_SLIDER, ID_S5_IMAGE, "S-A.jpg", "S-B.jpg", 40, 50, CONT},
    {14, PAGE_KNOB_SLIDER, ID_S6_IMAGE, "S-A.jpg", "S-B.jpg", 40, 50, CONT},
    {15, PAGE_KNOB_SLIDER, ID_S7_IMAGE, "S-A.jpg", "S-B.jpg", 40, 50, CONT},
    {16, PAGE_KNOB_SLIDER, ID_S8_IMAGE, "S-A.jpg", "S-B.jpg", 40, 50, CONT},
    {17, PAGE_KNOB_SLIDER, ID_S9_IMAGE, "S-A.jpg", "S-B.jpg", 40, 50, CONT},
    {18, PAGE_TRANSPORT_BUTTON, PICTURE_ID_NONE, "T-RTZ-A.jpg", "T-RTZ-B.jpg", 40, 30, SW},
    {19, PAGE_TRANSPORT_BUTTON, PICTURE_ID_NONE, "T-REW-A.jpg", "T-REW-B.jpg", 40, 30, SW},
    {20, PAGE_TRANSPORT_BUTTON, PICTURE_ID_NONE, "T-FF-A.jpg", "T-FF-B.jpg", 40, 30, SW},
    {21, PAGE_TRANSPORT_BUTTON, PICTURE_ID_NONE, "T-REC-A.jpg", "T-REC-B.jpg", 40, 30, SW},
    {22, PAGE_TRANSPORT_BUTTON, PICTURE_ID_NONE, "T-STOP-A.jpg", "T-STOP-B.jpg", 40, 30, SW},
    {23, PAGE_TRANSPORT_BUTTON, PICTURE_ID_NONE, "T-PLAY-A.jpg", "T-PLAY-B.jpg", 40, 30, SW},
    {24, PAGE_TRANSPORT_BUTTON, ID_F1_IMAGE, "F-A.jpg", "F-B.jpg", 40, 23, BUTTON},
    {25, PAGE_TRANSPORT_BUTTON, ID_F2_IMAGE, "F-A.jpg", "F-B.jpg", 40, 23, BUTTON},
    {26, PAGE_TRANSPORT_BUTTON, ID_F3_IMAGE, "F-A.jpg", "F-B.jpg", 40, 23, BUTTON},
    {27, PAGE_TRANSPORT_BUTTON, ID_F4_IMAGE, "F-A.jpg", "F-B.jpg", 40, 23, BUTTON},
    {28, PAGE_TRANSPORT_BUTTON, ID_F5_IMAGE, "F-A.jpg", "F-B.jpg", 40, 23, BUTTON},
    {29, PAGE_TRANSPORT_BUTTON, ID_F6_IMAGE, "F-A.jpg", "F-B.jpg", 40, 23, BUTTON},
    {30, PAGE_OTHER, PICTURE_ID_NONE, "W-A.jpg", "W-B.jpg", 26, 84, CONT},
    {31, PAGE_OTHER, PICTURE_ID_NONE, "W-A.jpg", "W-B.jpg", 26, 84, CONT},
    {32, PAGE_OTHER, PICTURE_ID_NONE, "P1-A.jpg", "P1-B.jpg", 40, 40, SW},
    {33, PAGE_OTHER, PICTURE_ID_NONE, "P2-A.jpg", "P2-B.jpg", 40, 40, SW},
    {34, PAGE_OTHER, PICTURE_ID_NONE, "KB-A.jpg", "KB-B.jpg", 40, 40, CONT},
}};

}  // namespace

const PictureInfo& pictureInfo(int pictureIndex) {
    // The check is gone when NDEBUG is defined, and the array access below has none of its own.
    // Callers holding a hit result must test it with isPictureIndex first, as pictureAccepts does,
    // because HIT_NONE (-3) is no valid index.
    assert(pictureIndex >= 0 && pictureIndex < CONTROL_COUNT);
    // The reference points into the constant table and stays valid while the program runs.
    return kPictures[static_cast<std::size_t>(pictureIndex)];
}

}  // namespace tonarix
