// The setting file given on the editor's command line ("Open with" in a file manager).
#include <wx/log.h>
#include <wx/string.h>

#include <filesystem>

#include "app/library.h"
#include "app/tonarix_ui.h"
#include "model/setting_editor.h"

void Tonarix::loadStartFile(const std::string& path) {
    const tonarix::FileResult loaded = settingEditor->loadSettingFile(path);
    // The undo history and the unsaved-change state start from it, and the title names
    // the file the user opened, as it names a setting loaded from the library.
    if (!loaded)
        wxLogError("%s", wxString::FromUTF8(loaded.error));
    else
        noteLoaded(tonarix::settingNameOfFile(std::filesystem::path(path).filename().string()));
}
