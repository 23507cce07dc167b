// What the save, send and receive flows hand on to each other while the program runs,
// in one place. Nothing here outlives the program. The Filename dialog is given the
// kind it names and returns the name; its callers record it here.
#pragma once

#include <array>
#include <string>

#include "model/library_files.h"

namespace tonarix {

// The name the user last confirmed in the Filename dialog, without folder and
// extension; Save and Send build their file names from it. Starts empty.
extern std::string currentSettingName;

// ---------------------------------------------------------------------------
// The send table: the files handed to the Send File dialog, filled by the opener just
// before it creates the dialog (transfer/sendfile.h fills it).

constexpr int MAX_SEND_FILES = 20;

// The library kind the files belong to (the opener's libraryKind); it chooses the mode:
// Setting: .syx files in "Korvo//syx" (and the raw image of Send); Firmware: one .bin
// image in "Korvo//bin".
extern LibraryKind sendFileKind;
extern int sendFileCount;  // 1-20
// Names inside the kind's folder, and their size texts (sendSizeText).
extern std::array<std::string, MAX_SEND_FILES> sendFileNames;
extern std::array<std::string, MAX_SEND_FILES> sendFileSizes;

// What the setting file the Send File dialog last sent was (FileSender::preparedImage): a
// raw image written by Send, which is removed once the dialog closes, or a library file,
// which stays.
constexpr int SENT_IMAGE_LIBRARY_FILE = 0;
constexpr int SENT_IMAGE_RAW = 1;
constexpr int SENT_IMAGE_NONE = 9;  // at start-up, when a dialog is created, after removal
extern int removeSentImage;

}  // namespace tonarix
