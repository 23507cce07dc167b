/*
 * Defines the variables the flows share and gives them their start-up values, with no files
 * queued.
 */
#include "model/flow_state.h"

namespace tonarix {

std::string currentSettingName;

LibraryKind sendFileKind = LibraryKind::Setting;
int sendFileCount = 0;
std::array<std::string, MAX_SEND_FILES> sendFileNames;
std::array<std::string, MAX_SEND_FILES> sendFileSizes;
int removeSentImage = SENT_IMAGE_NONE;

}  // namespace tonarix
