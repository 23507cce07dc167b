// The setting file given on the editor's command line ("Open with" in a file manager).
#include <wx/log.h>
#include <wx/string.h>

#include "app/tonarix_ui.h"
#include "model/setting_editor.h"

void Tonarix::loadStartFile(const std::string& path) {
    const tonarix::FileResult loaded = settingEditor->loadSettingFile(path);
    // A file from outside the library has no library name, like a received dump: the
    // undo history and the unsaved-change state start from it.
    if (!loaded)
        wxLogError("%s", wxString::FromUTF8(loaded.error));
    else
        noteLoaded("");
}
