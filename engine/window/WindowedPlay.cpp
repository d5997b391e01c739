/*
 * Swaps the current world's drawing, GUI, input and sound over to an open window, and switches the
 * first three back on detaching.
 */
#include "engine/window/WindowedPlay.h"

#include "engine/audio/AudioBackend.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/ui/Gui.h"
#include "engine/window/ImGuiWindowBackend.h"
#include "engine/window/SdlInput.h"
#include "engine/window/Window.h"

namespace engine {

void AttachWindow(Window& window) {
    // ImGuiWindowBackend::Render looks for this backend type to turn engine textures into GL
    // names.
    RenderSystem::Get().SetBackend(std::make_unique<GlRenderBackend>());
    GuiSystem& gui = GuiSystem::Get();
    gui.SetBackend(std::make_unique<ImGuiWindowBackend>(window, gui.imguiContext()));
    InputSystem::Install();
    Input::SetSource(window.inputSource());
    AudioBackend::Select(AudioBackendKind::OpenAL);
}

void DetachWindow() {
    // Find may give null, and a system the world lacks is skipped.
    if (auto* gui = World::Current().Find<GuiSystem>()) gui->SetBackend(nullptr);
    if (auto* rs = World::Current().Find<RenderSystem>()) rs->SetBackend(nullptr);
    Input::SetSource(nullptr);
}

}  // namespace engine
