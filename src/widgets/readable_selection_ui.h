// Selections that read: the theme's highlight of a selected row, of selected text and of
// a menu's highlighted item, darkened or lightened (its hue kept) where its text would
// read at less than 4.5:1 on it (Adwaita's light blue carries white text at 3.8:1).
// Follows the desktop when it switches themes. Call once the toolkit has started,
// before the first window.
#pragma once

void keepSelectionsReadable();
