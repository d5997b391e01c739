#pragma once
// Joins the open window to the current world: drawing (GlRenderBackend), the immediate-mode GUI
// (ImGuiWindowBackend), device input (the window's SdlInput) and sound on the device (OpenAL,
// else the null backend). The game has one world for its run and attaches once; tests that reset
// the world attach again.

namespace engine {

class Window;

void AttachWindow(Window& window);
// Back to headless drawing, GUI and input for the current world (before the window closes).
void DetachWindow();

}  // namespace engine
