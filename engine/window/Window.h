#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context (functions through
// libepoxy), the one per run that windowed play opens. Headless runs and most tests never make
// one; the engine's state works the same either way.
//
// PumpEvents, called once before each frame, drains SDL's event queue and acts on it:
//  - input events are queued for the window's input source (SdlInput), which turns them into
//    device state in the frame's input stage;
//  - closing the window asks the engine to quit (Application::Quit: the loop ends after the
//    frame, quit hooks run and the preference store is flushed);
//  - losing the input focus sends the application pause notice, regaining it the resume notice
//    (each once per change);
//  - a resize sets the Screen size; a size or full-screen state the game set through Screen is
//    applied to the window.
// Present shows the drawn frame (vsync on when the driver offers it).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace engine {

class SdlInput;

struct WindowOptions {
    std::string title = "Skyline";
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    bool resizable = true;
    bool vsync = true;
    // Not shown on screen (tests and benchmarks still draw into it).
    bool hidden = false;
};

class Window {
public:
    // Null, with the reason logged as an error, when no window or context can be made (no display).
    static std::unique_ptr<Window> Open(const WindowOptions& options = {});
    // The open window, or null.
    static Window* Current();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void PumpEvents();
    void Present();
    // Waits up to `seconds` for an event to arrive (left queued for the next pump); true if one did.
    bool WaitForEvent(double seconds);
    // Input events queued so far (keys, mouse, pads, text, touches; not the window's own events).
    std::uint64_t inputEvents() const { return inputEvents_; }

    // Drawable size in pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    bool focused() const { return focused_; }
    bool fullScreen() const { return fullScreen_; }
    // Vsync could be switched on.
    bool vsync() const { return vsync_; }
    SDL_Window* native() const { return window_; }
    void* glContext() const { return context_; }
    SdlInput& input() { return *input_; }
    const std::shared_ptr<SdlInput>& inputSource() const { return input_; }
    // Every event the pump drains goes to the listeners too, in order (the GUI backend hands
    // them to ImGui). Returns a token for RemoveEventListener.
    int AddEventListener(std::function<void(const SDL_Event&)> listener);
    void RemoveEventListener(int token);

private:
    Window() = default;
    void HandleWindowEvent(const SDL_Event& e);
    void FollowScreen();
    void ReadSize();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::shared_ptr<SdlInput> input_;
    std::vector<std::pair<int, std::function<void(const SDL_Event&)>>> listeners_;
    int nextListener_ = 1;
    int width_ = 0, height_ = 0;
    bool focused_ = true;
    bool pauseSent_ = false;
    bool fullScreen_ = false;
    bool vsync_ = false;
    std::uint64_t inputEvents_ = 0;
    // The size last given to Screen: a different Screen size is the game's request.
    int screenWidth_ = 0, screenHeight_ = 0;
};

}  // namespace engine
