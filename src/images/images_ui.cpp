// Embedded pictures, looked up by name. The .xpm files are written by
// tools/gen_images.py; regenerate them there rather than editing them by hand.
#include "images/images_ui.h"

#include <wx/module.h>

#include <cstddef>

// clang-format off
#include "images/k_a_gif.xpm"
#include "images/k_b1_gif.xpm"
#include "images/s_a_jpg.xpm"
#include "images/s_b_jpg.xpm"
#include "images/t_rtz_a_jpg.xpm"
#include "images/t_rtz_b_jpg.xpm"
#include "images/t_rew_a_jpg.xpm"
#include "images/t_rew_b_jpg.xpm"
#include "images/t_ff_a_jpg.xpm"
#include "images/t_ff_b_jpg.xpm"
#include "images/t_rec_a_jpg.xpm"
#include "images/t_rec_b_jpg.xpm"
#include "images/t_stop_a_jpg.xpm"
#include "images/t_stop_b_jpg.xpm"
#include "images/t_play_a_jpg.xpm"
#include "images/t_play_b_jpg.xpm"
#include "images/f_a_jpg.xpm"
#include "images/f_b_jpg.xpm"
#include "images/w_a_jpg.xpm"
#include "images/w_b_jpg.xpm"
#include "images/bc_a_jpg.xpm"
#include "images/bc_b_jpg.xpm"
#include "images/p1_a_jpg.xpm"
#include "images/p1_b_jpg.xpm"
#include "images/p2_a_jpg.xpm"
#include "images/p2_b_jpg.xpm"
#include "images/kb_a_jpg.xpm"
#include "images/kb_b_jpg.xpm"
#include "images/tilo_icon_ico.xpm"
// clang-format on

namespace {

struct EmbeddedImage {
    const char* name;
    const char* const* xpm;
};

const EmbeddedImage kImages[] = {
    {"K-A.gif", k_a_gif_xpm},
    {"K-B1.gif", k_b1_gif_xpm},
    {"S-A.jpg", s_a_jpg_xpm},
    {"S-B.jpg", s_b_jpg_xpm},
    {"T-RTZ-A.jpg", t_rtz_a_jpg_xpm},
    {"T-RTZ-B.jpg", t_rtz_b_jpg_xpm},
    {"T-REW-A.jpg", t_rew_a_jpg_xpm},
    {"T-REW-B.jpg", t_rew_b_jpg_xpm},
    {"T-FF-A.jpg", t_ff_a_jpg_xpm},
    {"T-FF-B.jpg", t_ff_b_jpg_xpm},
    {"T-REC-A.jpg", t_rec_a_jpg_xpm},
    {"T-REC-B.jpg", t_rec_b_jpg_xpm},
    {"T-STOP-A.jpg", t_stop_a_jpg_xpm},
    {"T-STOP-B.jpg", t_stop_b_jpg_xpm},
    {"T-PLAY-A.jpg", t_play_a_jpg_xpm},
    {"T-PLAY-B.jpg", t_play_b_jpg_xpm},
    {"F-A.jpg", f_a_jpg_xpm},
    {"F-B.jpg", f_b_jpg_xpm},
    {"W-A.jpg", w_a_jpg_xpm},
    {"W-B.jpg", w_b_jpg_xpm},
    {"BC-A.jpg", bc_a_jpg_xpm},
    {"BC-B.jpg", bc_b_jpg_xpm},
    {"P1-A.jpg", p1_a_jpg_xpm},
    {"P1-B.jpg", p1_b_jpg_xpm},
    {"P2-A.jpg", p2_a_jpg_xpm},
    {"P2-B.jpg", p2_b_jpg_xpm},
    {"KB-A.jpg", kb_a_jpg_xpm},
    {"KB-B.jpg", kb_b_jpg_xpm},
    {"tilo-icon.ico", tilo_icon_ico_xpm},
};

// Decoding a picture costs far more than sharing it: each one is decoded the first
// time it is asked for and handed out from then on (a wxBitmap copy shares the
// pixels). Many controls show the same picture, and the picture tables ask again
// for what the window's layout has already shown.
wxBitmap decoded[sizeof kImages / sizeof kImages[0]];

int findImage(const wxString& name) {
    for (std::size_t i = 0; i < sizeof kImages / sizeof kImages[0]; ++i)
        if (name == kImages[i].name) return static_cast<int>(i);
    return -1;
}

// The bitmaps hold toolkit resources: give them back while the toolkit still runs.
class DecodedImagesModule : public wxModule {
public:
    bool OnInit() override { return true; }
    void OnExit() override {
        for (wxBitmap& bitmap : decoded) bitmap = wxNullBitmap;
    }

private:
    wxDECLARE_DYNAMIC_CLASS(DecodedImagesModule);
};
wxIMPLEMENT_DYNAMIC_CLASS(DecodedImagesModule, wxModule);

}  // namespace

wxBitmap GetBitmapResource(const wxString& name) {
    const int i = findImage(name);
    if (i < 0) return wxNullBitmap;
    wxBitmap& bitmap = decoded[i];
    if (!bitmap.IsOk()) bitmap = wxBitmap(kImages[i].xpm);
    return bitmap;
}

wxIcon GetIconResource(const wxString& name) {
    if (name == "tilo-icon.ico") return wxIcon(tilo_icon_ico_xpm);
    return wxNullIcon;
}

wxArrayString EmbeddedImageNames() {
    wxArrayString names;
    for (const EmbeddedImage& image : kImages) names.Add(image.name);
    return names;
}
