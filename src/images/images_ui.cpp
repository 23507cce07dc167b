// Embedded pictures, looked up by name. The .xpm files are written by
// tools/gen_images.py; regenerate them there rather than editing them by hand.
#include "images/images_ui.h"

#include <wx/image.h>
#include <wx/module.h>

#include <cstddef>
#include <cstring>
#include <optional>

#include "images/embedded_images.h"
#include "images/xpm_picture.h"

namespace {

using tonarix::EmbeddedImage;
using tonarix::kEmbeddedImages;

// Decoding a picture costs far more than sharing it: each one is decoded the first
// time it is asked for and handed out from then on (a wxBitmap copy shares the
// pixels). Many controls show the same picture, and the picture tables ask again
// for what the window's layout has already shown.
wxBitmap decoded[sizeof kEmbeddedImages / sizeof kEmbeddedImages[0]];

// The program's own reader decodes the pictures in a fraction of the toolkit's time;
// a picture it refuses is left to the toolkit's reader. "None" becomes a mask, as
// the toolkit's reader makes it.
wxBitmap decode(const EmbeddedImage& image) {
    const std::optional<tonarix::XpmPicture> picture = tonarix::decodeXpm(image.xpm, image.lines);
    if (!picture) return wxBitmap(image.xpm);
    wxImage pixels(picture->width, picture->height, false);
    std::memcpy(pixels.GetData(), picture->rgb.data(), picture->rgb.size());
    if (picture->maskColour) {
        const auto& mask = *picture->maskColour;
        pixels.SetMaskColour(mask[0], mask[1], mask[2]);
    }
    return wxBitmap(pixels);
}

int findImage(const wxString& name) {
    for (std::size_t i = 0; i < sizeof kEmbeddedImages / sizeof kEmbeddedImages[0]; ++i)
        if (name == kEmbeddedImages[i].name) return static_cast<int>(i);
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
    if (!bitmap.IsOk()) bitmap = decode(kEmbeddedImages[i]);
    return bitmap;
}

wxIcon GetIconResource(const wxString& name) {
    if (name != "tilo-icon.ico") return wxNullIcon;
    // The About box shows the same picture: decoded once for both.
    wxIcon icon;
    icon.CopyFromBitmap(GetBitmapResource(name));
    return icon;
}

wxArrayString EmbeddedImageNames() {
    wxArrayString names;
    for (const EmbeddedImage& image : kEmbeddedImages) names.Add(image.name);
    return names;
}
