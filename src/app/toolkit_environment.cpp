#include "app/toolkit_environment.h"

#include <cstdlib>

namespace tonarix {

namespace {
constexpr const char* GL_VARIABLE = "GDK_GL";
}

ToolkitWithoutGl::ToolkitWithoutGl() {
    if (std::getenv(GL_VARIABLE)) return;
    setHere_ = ::setenv(GL_VARIABLE, "disable", 0) == 0;
}

ToolkitWithoutGl::~ToolkitWithoutGl() {
    if (setHere_) ::unsetenv(GL_VARIABLE);
}

}  // namespace tonarix
