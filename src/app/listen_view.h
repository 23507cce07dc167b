// What listening (app/listen_ui.h) needs from the main window, without the toolkit: the
// main window implements it over its picture and value fields.
#pragma once

#include <string>

#include "model/device_setting.h"

// What listening needs from the main window.
class ListenView {
public:
    virtual ~ListenView() = default;
    // The setting on show, as the fields show it.
    virtual tonarix::DeviceSetting listenedSetting() const = 0;
    // The control (control order) is lit (a message it sends has just come; lighting
    // shows its picture page) and/or checked (it has been touched and matched).
    virtual void showControlState(int control, bool lit, bool checked) = 0;
    // The live value of a lit control ("64"), shown on its picture until it goes out.
    virtual void showLiveValue(int control, const std::string& value) = 0;
    // Learn: the control's value field, on that layer, takes the focus.
    virtual void learnSelect(int control, int layer) = 0;
};

