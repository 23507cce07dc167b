// "Send" and "Receive" of the main window: saving and sending the current setting,
// receiving a dump and loading it.
#include "app/tonarix_ui.h"

using namespace tonarix;

void Tonarix::clearPendingSendImage() {}

void Tonarix::onSendClick(wxCommandEvent& event) { event.Skip(); }
void Tonarix::onReceiveClick(wxCommandEvent& event) { event.Skip(); }
