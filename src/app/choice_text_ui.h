// A choice whose items are padded with spaces to stand at its right edge: the text is
// drawn whole and right-aligned, never shortened.
#pragma once

class wxChoice;

// The file-kind choice's items are a run of spaces followed by the pattern; cut at
// either end the closed choice would show an ellipsis instead of the padding.
void keepEndOfChoiceTextVisible(wxChoice* choice);
