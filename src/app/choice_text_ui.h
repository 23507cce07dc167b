// Where a choice is too narrow for its text, the text is cut at its start rather
// than at its end, so that the end stays visible.
#pragma once

class wxChoice;

// The file-kind choice's items are a run of spaces followed by the pattern; cut at
// the end, the closed choice would show only "…" and hide which kind is listed.
void keepEndOfChoiceTextVisible(wxChoice* choice);
