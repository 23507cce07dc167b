// What the editor tells the toolkit through its environment before it starts.
#pragma once

namespace tonarix {

// The editor draws nothing with OpenGL, yet GTK loads the GL driver when it opens the
// display, only to choose its visuals: with Mesa that is libLLVM and the software
// rasteriser, about 55 MB resident and 90 ms at every start on the development machine,
// more than the whole window costs. GDK_GL=disable tells GDK not to. A value the user
// set (to debug the toolkit, say) is left as it is.
//
// GDK reads the variable once, while the toolkit starts; ours is taken away again when
// this goes, so that programs started from the editor (the browser showing the guide)
// find the environment they were given.
class ToolkitWithoutGl {
public:
    ToolkitWithoutGl();
    ~ToolkitWithoutGl();
    ToolkitWithoutGl(const ToolkitWithoutGl&) = delete;
    ToolkitWithoutGl& operator=(const ToolkitWithoutGl&) = delete;

private:
    bool setHere_ = false;
};

}  // namespace tonarix
