/*
 * Finds the embedded picture for a control, decodes it into a cairo surface and keeps the result
 * for later calls. sheetPictureOf is the entry: it maps the control to a picture name, has the
 * surface made on first use and hands out a pointer into its cache. The cache is shared by all
 * callers and guarded by a mutex.
 */
#include "sheet/sheet_pictures.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "images/embedded_images.h"
#include "images/xpm_picture.h"
#include "model/controls.h"

namespace tonarix {

namespace {

// The picture the main window shows for a control, by the embedded picture's name.
const char* pictureName(int control) {
    // Indexed by the transport control's index within its group, so the order of the names must
    // follow that index.
    static const char* const transport[TRANSPORT_COUNT] = {"T-RTZ-A.jpg", "T-REW-A.jpg",  "T-FF-A.jpg",
                                                           "T-REC-A.jpg", "T-STOP-A.jpg", "T-PLAY-A.jpg"};
    const ControlInfo& info = controlInfo(control);
    switch (info.group) {
    case ControlGroup::Knob: return "K-A.gif";
    case ControlGroup::Slider: return "S-A.jpg";
    case ControlGroup::Button: return "F-A.jpg";
    case ControlGroup::Transport: return transport[info.index];
    case ControlGroup::Other: break;
    }
    switch (info.index) {
    case OTHER_BREATH: return "BC-A.jpg";
    case OTHER_PEDAL_A: return "P1-A.jpg";
    case OTHER_PEDAL_B: return "P2-A.jpg";
    case OTHER_TOUCH: return "KB-A.jpg";
    default: return "W-A.jpg";
    }
}

// A decoded picture as a surface; "None" pixels become transparent.
std::optional<SheetPictureSurface> surfaceOf(const char* name) {
    for (const EmbeddedImage& image : kEmbeddedImages) {
        if (std::strcmp(image.name, name) != 0) continue;
        const std::optional<XpmPicture> picture = decodeXpm(image.xpm, image.lines);
        if (!picture) return std::nullopt;
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture->width, picture->height);
        cairo_surface_flush(s);
        unsigned char* data = cairo_image_surface_get_data(s);
        // The stride is the length of a row in bytes and can exceed width times four, so each
        // row's address is computed from it.
        const int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < picture->height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
            for (int x = 0; x < picture->width; ++x) {
                const unsigned char* p = &picture->rgb[(static_cast<std::size_t>(y) * picture->width + x) * 3];
                // A pixel is transparent when all three of its components equal the mask colour;
                // without a mask colour every pixel is opaque.
                const bool clear = picture->maskColour && p[0] == (*picture->maskColour)[0] &&
                                   p[1] == (*picture->maskColour)[1] && p[2] == (*picture->maskColour)[2];
                // Cairo wants one native 32-bit word with alpha on top and colours multiplied by
                // alpha. Alpha is only 0 or 255 here, so no multiplication is needed: 12 34 56
                // becomes FF123456, a clear pixel 0.
                row[x] = clear ? 0u : (0xFF000000u | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2]);
            }
        }
        cairo_surface_mark_dirty(s);
        return SheetPictureSurface{s, picture->width, picture->height};
    }
    return std::nullopt;
}

}  // namespace

const SheetPictureSurface* sheetPictureOf(int control) {
    // Decoded once and kept: a sheet asks for each picture on every page.
    static std::array<std::optional<SheetPictureSurface>, CONTROL_COUNT> cache;
    static std::array<bool, CONTROL_COUNT> tried{};
    static std::mutex lock;
    if (control < 0 || control >= CONTROL_COUNT) return nullptr;
    std::lock_guard<std::mutex> hold(lock);
    const auto i = static_cast<std::size_t>(control);
    if (!tried[i]) {
        // Set before decoding, so a picture that fails is remembered as failed and not tried again
        // on each page.
        tried[i] = true;
        cache[i] = surfaceOf(pictureName(control));
    }
    return cache[i] ? &*cache[i] : nullptr;
}

}  // namespace tonarix
