#include "app/choice_text_ui.h"

#include "widgets/gtk_runtime_ui.h"

void keepEndOfChoiceTextVisible(wxChoice* choice) {
    // wxWidgets offers no call for this; where GTK's cannot be reached either, the choice
    // keeps the toolkit's own drawing. Shortened at its start, the text would show its
    // padding as an ellipsis; whole and right-aligned, the padding only pushes the
    // pattern to the right edge, and the choice grows to the text's width.
    tonarix::gtkAlignChoiceTextRight(choice);
}
