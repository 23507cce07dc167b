// Setting images full of varied bytes (so packing has all eight bits to carry) that
// are still settings the program accepts: button kinds 0-2, channels 1-17.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/setting_format.h"

namespace testsupport {

inline tonarix::SettingImage usableSetting(tonarix::SettingImage image) {
    for (std::size_t a = 0; a < image.size(); a += 4) {
        if (a < tonarix::IMAGE_KNOBS) image[a] = static_cast<std::uint8_t>(image[a] % 3);  // button kind
        image[a + 1] = static_cast<std::uint8_t>(image[a + 1] % 17);                      // channel - 1
    }
    return image;
}

}  // namespace testsupport
