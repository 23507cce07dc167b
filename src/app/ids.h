// Control ids of the main window. The numbers are fixed: other windows, tests and
// the picture tables find the controls by them. Static texts, static bitmaps
// without an id of their own use wxID_STATIC, static boxes -1.
#pragma once

namespace tonarix {

enum MainWindowId : int {
    ID_TONARIX = 10000,  // the main window itself

    // Command row
    ID_SEND = 10014,
    ID_VCURVE = 10153,
    ID_ATCURVE = 10177,  // never shown: no control has it, its command opens the curve editor
    ID_RECEIVE = 10005,
    ID_DEFAULT = 10015,
    ID_DEVICE = 10003,
    ID_HOMEPAGE = 10016,
    ID_HELP = 10017,
    ID_ABOUT = 10018,
    ID_CHECK = 10188,         // the setting checker's window
    ID_EXPORT_SHEET = 10189,  // the printable sheet

    // "Update" box: the file library
    ID_FILE_KIND = 10009,
    ID_FILE_LIST = 10013,

    // "Data Select" box
    ID_CHANNEL = 10071,
    ID_DATA_SELECT_LIST = 10074,

    // "State" and "Date Type" groups
    ID_LAYER1 = 10156,
    ID_LAYER2 = 10157,
    ID_LAYER3 = 10159,
    ID_TYPE_CONTROLLER = 10072,
    ID_TYPE_NOTE = 10073,
    ID_TYPE_PROGRAM = 10006,

    // Picture notebook and its pages
    ID_PICTURE_BOOK = 10019,
    ID_PAGE_KNOB_SLIDER = 10020,
    ID_PAGE_TRANSPORT_BUTTON = 10021,
    ID_PAGE_OTHER = 10161,

    // Pictures (the transport buttons, wheels, breath, pedals and keyboard have none)
    ID_K1_IMAGE = 10092,
    ID_K2_IMAGE = 10094,
    ID_K3_IMAGE = 10095,
    ID_K4_IMAGE = 10096,
    ID_K5_IMAGE = 10097,
    ID_K6_IMAGE = 10098,
    ID_K7_IMAGE = 10099,
    ID_K8_IMAGE = 10100,
    ID_S1_IMAGE = 10126,
    ID_S2_IMAGE = 10127,
    ID_S3_IMAGE = 10128,
    ID_S4_IMAGE = 10129,
    ID_S5_IMAGE = 10130,
    ID_S6_IMAGE = 10131,
    ID_S7_IMAGE = 10132,
    ID_S8_IMAGE = 10133,
    ID_S9_IMAGE = 10012,
    ID_F1_IMAGE = 10031,
    ID_F2_IMAGE = 10084,
    ID_F3_IMAGE = 10086,
    ID_F4_IMAGE = 10087,
    ID_F5_IMAGE = 10088,
    ID_F6_IMAGE = 10008,

    // Value fields
    ID_K1_VALUE = 10046,
    ID_K2_VALUE = 10047,
    ID_K3_VALUE = 10048,
    ID_K4_VALUE = 10049,
    ID_K5_VALUE = 10050,
    ID_K6_VALUE = 10051,
    ID_K7_VALUE = 10052,
    ID_K8_VALUE = 10053,
    ID_S1_VALUE = 10134,
    ID_S2_VALUE = 10135,
    ID_S3_VALUE = 10136,
    ID_S4_VALUE = 10137,
    ID_S5_VALUE = 10138,
    ID_S6_VALUE = 10139,
    ID_S7_VALUE = 10140,
    ID_S8_VALUE = 10141,
    ID_S9_VALUE = 10023,
    ID_RTZ_VALUE = 10010,
    ID_REW_VALUE = 10011,
    ID_FF_VALUE = 10070,
    ID_REC_VALUE = 10093,
    ID_STOP_VALUE = 10075,
    ID_PLAY_VALUE = 10081,
    ID_F1_VALUE = 10022,
    ID_F2_VALUE = 10029,
    ID_F3_VALUE = 10028,
    ID_F4_VALUE = 10027,
    ID_F5_VALUE = 10026,
    ID_F6_VALUE = 10025,
    ID_PITCH_BEND_VALUE = 10163,
    ID_MODULATION_VALUE = 10164,
    ID_BREATH_VALUE = 10158,
    ID_PEDAL_A_VALUE = 10150,
    ID_PEDAL_B_VALUE = 10151,
    ID_TOUCH_VALUE = 10036,

    // Commands of the file library's pop-up menu. "&Cancel  " has an id that
    // nothing handles, so choosing it only closes the menu (a stock id such as
    // "exit" would bring the toolkit's shortcut and meaning with it).
    ID_LIBRARY_DELETE = 100,
    ID_LIBRARY_SEND = 101,
    ID_LIBRARY_CANCEL = 102,
    ID_LIBRARY_LOAD = 103,
    ID_LIBRARY_IMPORT = 104,
    ID_LIBRARY_EXPORT = 105,
    ID_LIBRARY_COMPARE = 106,
    ID_LIBRARY_RENAME = 107,
    ID_LIBRARY_OPEN_FOLDER = 108,
    ID_LIBRARY_EXPORT_WORKING = 109,
    ID_LIBRARY_BANKS = 110,

    // Listening (app/listen_ui.h): the toggles under the picture and the monitor
    ID_LISTEN = 10210,
    ID_LEARN = 10211,
    ID_MONITOR = 10212,

    // Dialogs the main window opens (the same number may serve two dialogs)
    ID_ABOUT_DIALOG = 10070,
};

}  // namespace tonarix
