/*
 * Hooks Dear ImGui's SDL2 and OpenGL 3 backends to one window and one ImGui context. The
 * constructor starts both and registers a listener that passes on the window's events; NewFrame
 * and Render then run on whichever context is current. If start-up fails, ok_ stays false, and
 * NewFrame, Render and the destructor do nothing.
 */
#include "engine/window/ImGuiWindowBackend.h"

#include <SDL.h>

#include <cstdint>
#include <epoxy/gl.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "engine/base/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/window/Window.h"

namespace engine {

namespace {
// Makes a context current for one scope and restores the previous one on every way out, early
// returns included.
struct ContextScope {
    ImGuiContext* previous;
    explicit ContextScope(ImGuiContext* c) : previous(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(c); }
    ~ContextScope() { ImGui::SetCurrentContext(previous); }
};
}  // namespace

ImGuiWindowBackend::ImGuiWindowBackend(Window& window, ImGuiContext* context) : window_(window), context_(context) {
    ContextScope scope(context_);
    ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    ok_ = ImGui_ImplSDL2_InitForOpenGL(window.native(), window.glContext());
    // A half-started pair is undone here, because the destructor skips both shutdowns when ok_ is
    // false.
    if (ok_ && !ImGui_ImplOpenGL3_Init("#version 330 core")) {
        ImGui_ImplSDL2_Shutdown();
        ok_ = false;
    }
    if (!ok_) {
        Debug::LogError("GUI: ImGui's window backends could not start; the immediate-mode GUI is not shown");
        return;
    }
    listener_ = window.AddEventListener([this](const SDL_Event& e) {
        ContextScope s(context_);
        ImGui_ImplSDL2_ProcessEvent(&e);
    });
}

ImGuiWindowBackend::~ImGuiWindowBackend() {
    if (!ok_) return;
    // The listener captures this, so it goes before the backends it calls.
    window_.RemoveEventListener(listener_);
    ContextScope scope(context_);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
}

void ImGuiWindowBackend::NewFrame() {
    if (!ok_) return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
}

void ImGuiWindowBackend::Render() {
    if (!ok_) return;
    ImDrawData* data = ImGui::GetDrawData();
    if (!data) return;
    // GUI::DrawTexture hands ImGui engine textures; ImGui's GL backend binds GL names.
    auto* gl = dynamic_cast<GlRenderBackend*>(&RenderSystem::Get().backend());
    const ImTextureID font = ImGui::GetIO().Fonts->TexID;
    for (int l = 0; l < data->CmdListsCount; ++l)
        for (ImDrawCmd& cmd : data->CmdLists[l]->CmdBuffer) {
            // The font texture already holds a GL name. The others are rewritten in place, so the
            // same draw data must not come through twice.
            if (cmd.TextureId == font || cmd.UserCallback) continue;
            unsigned int name = gl ? gl->TextureName(static_cast<const Texture*>(cmd.TextureId)) : 0;
            cmd.TextureId = reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(name));
        }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ImGui_ImplOpenGL3_RenderDrawData(data);
}

}  // namespace engine
