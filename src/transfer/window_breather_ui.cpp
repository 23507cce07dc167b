#include "transfer/window_breather_ui.h"

#include <wx/app.h>
#include <wx/evtloop.h>

namespace tonarix {

void WindowBreather::operator()() {
    const auto now = std::chrono::steady_clock::now();
    if (started_ && now - last_ < INTERVAL) return;
    started_ = true;
    last_ = now;
    if (!wxTheApp) return;
    // A yield costs far more than the wait's own poll: skip it while the window has nothing
    // to do (no input, no timer, nothing to draw). Without a running event loop there is
    // no telling, so it yields.
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive(); loop && !loop->Pending()) return;
    wxTheApp->Yield();
}

}  // namespace tonarix
