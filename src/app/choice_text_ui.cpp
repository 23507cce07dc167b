#include "app/choice_text_ui.h"

#include "widgets/gtk_runtime_ui.h"

void keepEndOfChoiceTextVisible(wxChoice* choice) {
    // wxWidgets offers no call for this; where GTK's cannot be reached either, the choice
    // keeps the toolkit's own cut at the end.
    tonarix::gtkEllipsizeChoiceAtStart(choice);
}
