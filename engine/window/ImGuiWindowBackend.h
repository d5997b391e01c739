#pragma once
// Shows the immediate-mode GUI in the window with Dear ImGui's own SDL2 and OpenGL 3 backends
// (built from the sources Debian's libimgui-dev installs). The window's events reach ImGui as
// they are pumped; the backends give it the display size, time, mouse, keys and text, and draw
// its lists over the frame. ImGui leaves the cursor alone: showing, hiding and capturing it is the
// game's (Input::SetCursorLockState, SetCursorVisible).

#include <memory>

#include "engine/ui/Gui.h"

struct ImGuiContext;

namespace engine {

class Window;

class ImGuiWindowBackend : public GuiBackend {
public:
    ImGuiWindowBackend(Window& window, ImGuiContext* context);
    ~ImGuiWindowBackend() override;
    void NewFrame() override;
    void Render() override;
    bool feedsInput() const override { return true; }

private:
    Window& window_;
    ImGuiContext* context_;
    int listener_ = 0;
    bool ok_ = false;
};

}  // namespace engine
