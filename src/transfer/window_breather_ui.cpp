#include "transfer/window_breather_ui.h"

#include <wx/app.h>

namespace tonarix {

void WindowBreather::operator()() {
    const auto now = std::chrono::steady_clock::now();
    if (started_ && now - last_ < INTERVAL) return;
    started_ = true;
    last_ = now;
    if (wxTheApp) wxTheApp->Yield();
}

}  // namespace tonarix
