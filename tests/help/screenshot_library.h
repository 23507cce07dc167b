// The sample library tonarix-screenshots shows in its windows.
#pragma once

#include <string>
#include <vector>

// Writes a few setting files, a firmware image and two curve files into the library
// folders under the working folder (made when missing), with modification times a minute
// apart so that the lists show them in a fixed order. Problems are added to errors.
void writeSampleLibrary(std::vector<std::string>& errors);
