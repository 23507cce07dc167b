#include "transfer/window_breather_ui.h"

#include <wx/app.h>
#include <wx/evtloop.h>

namespace tonarix {

void WindowBreather::operator()() {
    const auto now = std::chrono::steady_clock::now();
    if (started_ && now - last_ < CHECK_SPACING) return;
    started_ = true;
    last_ = now;
    if (!wxTheApp) return;
    // Pending() is one look at the display connection and the timers without dispatching
    // anything; without a running event loop there is no telling, so it yields.
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive(); loop && !loop->Pending()) return;
    wxTheApp->Yield();
}

}  // namespace tonarix
