// The dot of a checked radio button without GTK's SVG reader, where that keeps the look
// (tonarix::radioDotFromPngKeepsTheLook): a style rule of the program's own, added below
// the user's own style sheet and above the theme, and taken away again when the desktop
// switches to another theme. Call once the toolkit has started, before the first window.
#pragma once

void drawRadioDotsFromPng();
// For a test: the rule is in use now.
bool radioDotsDrawnFromPng();
// For a test: takes the rule away (the theme's own rule applies again).
void stopDrawingRadioDotsFromPng();
