/*
 * Builds display strings for the windows, padded or numbered by code and made anew on each call.
 */
#include "app/app_texts.h"

#include <cstdio>

#include "version.h"

namespace tonarix {

std::string aboutText() {
    return std::string(PROGRAM_TITLE) + std::string(23, ' ') + "\n\n" + COPYRIGHT_LINE + " MIT licence.\n";
}

std::vector<std::string> fileKindItems() {
    const std::string pad(36, ' ');
    return {pad + "*.syx", pad + "*.bin"};
}

std::vector<std::string> channelItems() {
    std::vector<std::string> items;
    for (int ch = 1; ch <= 16; ++ch) {
        // Two digits and the closing zero fill this exactly: 7 gives "07", 16 gives "16".
        char text[3];
        std::snprintf(text, sizeof text, "%02d", ch);
        items.emplace_back(text);
    }
    return items;
}

}  // namespace tonarix
