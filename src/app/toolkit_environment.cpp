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
    // The toolkit has started a thread or two by now, which read the environment now and
    // then. glibc's unsetenv frees no string; a read at the same instant can at worst
    // miss one variable, once.
    if (setHere_) ::unsetenv(GL_VARIABLE);
}

}  // namespace tonarix
