// Texts the theme draws that read at 4.5:1: the highlight of a selected row, of selected
// text and of a menu's highlighted item is darkened or lightened (its hue kept) where its
// text would read at less (Adwaita's light blue carries white text at 3.8:1), and a
// menu's shortcuts are drawn less pale than the theme draws them (3.3:1 on Adwaita's
// light menus). Follows the desktop when it switches themes. Call once the toolkit has
// started, before the first window.
#pragma once

void useReadableStyle();
