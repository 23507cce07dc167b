// Reading the screen for tonarix-screenshots.
#pragma once

#include <string>
#include <vector>

// The pixels of a screen rectangle as the X server holds them, row by row, three bytes
// (red, green, blue) a pixel, on a 24-bit display. false, with a reason, on failure.
bool grabScreen(int x, int y, int width, int height, std::vector<unsigned char>& rgb, std::string& error);
