// The main window's height as the estimate input's reduced screen changes it. The estimate code
// may not reach the shell's frame, so the frame installs itself here; with no frame installed
// (a pane tested on its own) nothing is resized.
#pragma once

class IMainWindowHeight {
public:
    virtual ~IMainWindowHeight() = default;
    // The window that much lower than its full height.
    virtual void ShrinkHeight(int pixels) = 0;
    // Back to its full width and height.
    virtual void RestoreHeight() = 0;
    virtual bool IsShrunk() const = 0;
};

// The frame installs itself when made and removes itself (null) when it goes.
void InstallMainWindowHeight(IMainWindowHeight* window);
IMainWindowHeight* MainWindowHeight();
