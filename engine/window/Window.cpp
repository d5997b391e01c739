/*
 * Opens the SDL window with its OpenGL context and, once per frame, moves state between SDL, the
 * engine's Screen and the input source. PumpEvents first applies what the game asked of Screen,
 * then drains the queue: listeners see an event first, then it is handled as a quit, as a window
 * event, or passed to SdlInput. ReadSize is the one place that publishes the real size and
 * remembers it; FollowScreen takes a later difference from that remembered size as a request from
 * the game. SDL, window and context are released together by the destructor.
 */
#include "engine/window/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/input/DevFeeder.h"
#include "engine/platform/AppInfo.h"
#include "engine/render/Screen.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "engine/window/SdlInput.h"

namespace engine {

namespace {
// Set as the last step of a successful Open and cleared by the destructor; it does not own the
// window.
Window* g_current = nullptr;
}

Window* Window::Current() { return g_current; }

std::unique_ptr<Window> Window::Open(const WindowOptions& options) {
    if (g_current) {
        Debug::LogError("Window: one window is open already");
        return nullptr;
    }
    // Controllers also report while the window is in the background.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        Debug::LogError("Window: SDL could not start its video ({0})", SDL_GetError());
        return nullptr;
    }
    // Without a reachable display SDL falls back to drivers that draw into memory nobody sees
    // ("offscreen", whose swap also returns at once, so nothing paces the loop) or nowhere at all.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view name = driver ? driver : "";
    if (name == "offscreen" || name == "dummy") {
        Debug::LogError("Window: no display to open a window on (SDL's video driver is \"{0}\"; DISPLAY is {1}): "
                        "run inside xvfb-run, or use --headless",
                        name, std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "unset");
        // SDL_Init has succeeded by this point, so each failure exit from here on has to shut down
        // the same subsystems.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    // High-DPI windows can have more drawable pixels than window points, which is why sizes are
    // converted between the two elsewhere.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    SDL_Window* sw = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      std::max(1, options.width), std::max(1, options.height), flags);
    if (!sw) {
        Debug::LogError("Window: no window could be opened ({0})", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(sw);
    // epoxy_gl_version gives major times ten plus minor, so 33 means 3.3. It asks the current
    // context, which SDL_GL_CreateContext has just made current.
    if (!ctx || epoxy_gl_version() < 33) {
        Debug::LogError("Window: no OpenGL 3.3 core context ({0})", (ctx ? "the driver offers less" : SDL_GetError()));
        if (ctx) SDL_GL_DeleteContext(ctx);
        SDL_DestroyWindow(sw);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_GL_MakeCurrent(sw, ctx);

    std::unique_ptr<Window> w(new Window());
    w->window_ = sw;
    w->context_ = ctx;
    w->input_ = std::make_shared<SdlInput>(sw);
    // True only if vsync was asked for and the driver accepted it.
    w->vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    // Screen and window must agree before the first pump, or FollowScreen would take the
    // difference for a request by the game.
    w->fullScreen_ = options.fullScreen;
    Screen::SetFullScreen(options.fullScreen);
    w->ReadSize();
    g_current = w.get();
    return w;
}

// Order matters: dropping the input source closes its pads, if this is the last share, while SDL's
// controller subsystem still runs, and the context goes before its window.
Window::~Window() {
    if (g_current == this) g_current = nullptr;
    input_.reset();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

void Window::ReadSize() {
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
    float dpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &dpi, nullptr, nullptr) != 0) dpi = 0;
    // Screen never gets a size below 1x1, even when the drawable reports zero. A DPI that can't be
    // read is passed as 0.
    AppInfo::SetScreen(std::max(1, width_), std::max(1, height_), dpi);
    // Read back instead of copied from width_ and height_, so FollowScreen compares like with like
    // even where the published value differs, such as 1 for a width of 0.
    screenWidth_ = AppInfo::ScreenWidth();
    screenHeight_ = AppInfo::ScreenHeight();
}

void Window::PumpEvents() {
    FollowScreen();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Loops over a copy, so a listener may add or remove listeners while it runs. One removed
        // during the loop still receives the current event.
        for (auto& [token, listener] : std::vector(listeners_)) listener(e);
        if (e.type == SDL_QUIT) {
            Application::Quit();
            continue;
        }
        if (e.type == SDL_WINDOWEVENT && e.window.windowID == SDL_GetWindowID(window_)) {
            HandleWindowEvent(e);
            continue;
        }
        ++inputEvents_;
        input_->Queue(e);
    }
}

bool Window::WaitForEvent(double seconds) {
    // Fractions of a millisecond are cut off: 0.25 waits up to 250 ms, while 0.0005 becomes 0 and
    // only checks the queue. The null event pointer is what leaves the event queued.
    const int ms = static_cast<int>(seconds * 1000.0);
    if (ms <= 0) return SDL_PollEvent(nullptr) != 0;
    return SDL_WaitEventTimeout(nullptr, ms) != 0;
}

void Window::HandleWindowEvent(const SDL_Event& e) {
    switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: Application::Quit(); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: ReadSize(); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            DevFeeder::SetWindowFocused(false);  // the cursor goes free
            // The flag pairs the notices: a second focus loss sends nothing, and a focus gain with
            // no loss before it, as at start-up, sends no resume.
            if (!pauseSent_) {
                pauseSent_ = true;
                World::Current().SetApplicationPaused(true);
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            DevFeeder::SetWindowFocused(true);
            if (pauseSent_) {
                pauseSent_ = false;
                World::Current().SetApplicationPaused(false);
            }
            break;
        default: break;
    }
}

void Window::FollowScreen() {
    bool wantFull = Screen::fullScreen();
    if (wantFull != fullScreen_) {
        if (SDL_SetWindowFullscreen(window_, wantFull ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
            fullScreen_ = wantFull;
        } else {
            Debug::LogWarning("Window: full screen could not be switched ({0})", SDL_GetError());
            // Puts Screen back to the real state, so the failed switch is not tried again on every
            // pump.
            Screen::SetFullScreen(fullScreen_);
        }
        ReadSize();
    }
    // A size the game set through Screen::SetResolution.
    if (AppInfo::ScreenWidth() != screenWidth_ || AppInfo::ScreenHeight() != screenHeight_) {
        // In full screen the window keeps its size, and the ReadSize below restores Screen to the
        // real one.
        if (!fullScreen_) {
            int w = 0, h = 0, dw = 0, dh = 0;
            SDL_GetWindowSize(window_, &w, &h);
            SDL_GL_GetDrawableSize(window_, &dw, &dh);
            // Window points per drawable pixel. With 1280 points over 2560 pixels k is 0.5, so a
            // request for 1920x1080 pixels sets a 960x540 window.
            float k = dw > 0 ? static_cast<float>(w) / dw : 1.0f;
            SDL_SetWindowSize(window_, std::max(1, static_cast<int>(AppInfo::ScreenWidth() * k)),
                              std::max(1, static_cast<int>(AppInfo::ScreenHeight() * k)));
        }
        // Publishes the size the window really has, which ends the request even if it was not met
        // exactly.
        ReadSize();
    }
}

// Tokens count up from 1 and are not reused, so 0 never names a listener.
int Window::AddEventListener(std::function<void(const SDL_Event&)> listener) {
    listeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

// An unknown token removes nothing.
void Window::RemoveEventListener(int token) {
    std::erase_if(listeners_, [token](const auto& l) { return l.first == token; });
}

void Window::Present() { SDL_GL_SwapWindow(window_); }

}  // namespace engine
