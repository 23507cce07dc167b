#include "app/choice_text_ui.h"

#include <wx/choice.h>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

void keepEndOfChoiceTextVisible(wxChoice* choice) {
#ifdef __WXGTK__
    // wxWidgets offers no call for this; the toolkit is already loaded with it, so
    // its three functions are looked up at run time (the build has no GTK headers).
    // Without them the choice keeps the toolkit's own cut.
    struct List {
        void* data;
        List* next;
        List* prev;
    };
    using GetCells = List* (*)(void* cellLayout);
    using FreeList = void (*)(List*);
    using SetProperty = void (*)(void* object, const char* name, ...);
    const auto getCells = reinterpret_cast<GetCells>(dlsym(RTLD_DEFAULT, "gtk_cell_layout_get_cells"));
    const auto freeList = reinterpret_cast<FreeList>(dlsym(RTLD_DEFAULT, "g_list_free"));
    const auto setProperty = reinterpret_cast<SetProperty>(dlsym(RTLD_DEFAULT, "g_object_set"));
    void* comboBox = choice->GetHandle();
    if (!getCells || !freeList || !setProperty || !comboBox) return;
    constexpr int ELLIPSIZE_START = 1;  // PangoEllipsizeMode
    List* cells = getCells(comboBox);
    for (List* cell = cells; cell; cell = cell->next)
        setProperty(cell->data, "ellipsize", ELLIPSIZE_START, static_cast<void*>(nullptr));
    freeList(cells);
#else
    (void)choice;
#endif
}
