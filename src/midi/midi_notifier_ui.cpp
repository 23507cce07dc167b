/*
 * Shows a device error as a modal box, with text and caption translated, and returns once the user
 * has closed it.
 */
#include "midi/midi_notifier_ui.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

void WxMidiNotifier::deviceNotOpened(const std::string& text) {
    wxMessageDialog dialog(parent_, wxGetTranslation(wxString::FromUTF8(text.c_str())),
                           wxGetTranslation(wxString::FromUTF8(tonarix::MIDI_MESSAGE_BOX_CAPTION)),
                           wxOK | wxICON_ERROR, wxDefaultPosition);
    dialog.ShowModal();
}
