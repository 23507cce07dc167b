#include "model/flow_state.h"

namespace tonarix {

std::string currentSettingName;

}  // namespace tonarix
