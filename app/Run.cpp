#include "app/Run.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>

#include "content/Content.h"
#include "content/StartupContent.h"
#include "engine/base/Log.h"
#include "engine/input/DevFeeder.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Host.h"
#include "engine/render/Graphics.h"
#include "engine/scene/SceneAll.h"
#include "engine/window/FramePacer.h"
#include "engine/window/Window.h"
#include "engine/window/WindowedPlay.h"
#include "game/core/LocalizationManager.h"
#include "game/ui/Health.h"

namespace skyline {

int Run(const RunOptions& opt) {
    const std::string data = engine::AppInfo::PersistentDataPath();
    std::error_code ec;
    std::filesystem::create_directories(data, ec);
    const std::string logPath = data + "/" + LogFileName;
    if (!engine::Log::OpenFile(logPath)) std::cerr << "skyline: the log file " << logPath << " cannot be written; logging to the terminal\n";
    if (!opt.channel.empty() && !engine::DesktopHost::StoreChannel(opt.channel)) return 1;
    content::RegisterAll();
    auto& world = engine::World::Current();
    // Started without a scene, the run begins as on the device: the first scene, then at once
    // the start-up notice. A named scene (tests, --scene Game) starts where it says.
    std::string scene = opt.scene;
    if (scene.empty()) {
        content::InstallStartupNotice();
        scene = content::FirstScene();
    } else if (auto channel = engine::Host::Current()->StoredChannel()) {
        // The notice, which sets the language from the channel, is skipped: set it as it would.
        Game::LocalizationManager::GetInstance().setLang(Game::Health::LanguageOf(*channel));
    }
    if (!engine::SceneManager::Exists(scene)) {
        std::cerr << "skyline: no scene named '" << scene << "'\n";
        return 2;
    }

    std::unique_ptr<engine::Window> window;
    if (!opt.headless) {
        engine::WindowOptions wo;
        wo.fullScreen = opt.fullScreen;
        window = engine::Window::Open(wo);
        if (!window) {
            std::cerr << "skyline: no window could be opened (see the error above). Without a display run it inside "
                         "xvfb-run (scripts/run does), or with --headless\n";
            return 1;
        }
        engine::AttachWindow(*window);
        // Desktop play: keyboard, mouse and pads drive the game's virtual controls.
        engine::DevFeeder::SetEnabled(true);
        engine::DevFeeder::SetCaptureCursor(true);  // mouse look
    }
    engine::SceneManager::LoadScene(scene);

    const float dt = 1.0f / 60.0f;
    int frame = 0;
    double elapsed = 0;
    // A windowed run follows the wall clock, with or without a frame or time limit, so what it
    // measures (the first-run benchmark) is real frames; headless runs step a fixed 1/60 s and
    // repeat exactly.
    const bool paced = window != nullptr;
    engine::Application::SetUsesRealClock(paced);
    auto last = std::chrono::steady_clock::now();
    engine::FramePacer pacer;
    while (!world.quitRequested()) {
        if (opt.frames >= 0 && frame >= opt.frames) break;
        if (opt.seconds >= 0 && elapsed >= opt.seconds) break;
        if (window) window->PumpEvents();
        float delta = dt;
        if (paced) {
            auto now = std::chrono::steady_clock::now();
            delta = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        if (!opt.screenshot.empty() && opt.frames >= 0 && frame == opt.frames - 1)
            engine::ScreenCapture::CaptureScreenshot(opt.screenshot);
        world.Step(delta);
        elapsed += delta;
        ++frame;
        if (window) {
            window->Present();
            if (paced) {
                // Hold the target frame rate (60 unless the game sets one). A driver may take
                // vsync and still return from the swap at once (software GL without a real
                // display), so the cap holds with vsync too; there it sits a quarter above the
                // target, never delaying a swap the display has already paced. A still screen
                // draws at the pacer's low rate and wakes at the first input.
                const int fps = engine::Application::targetFrameRate() > 0 ? engine::Application::targetFrameRate() : 60;
                pacer.Pace(*window, last, (window->vsync() ? 0.8 : 1.0) / fps);
            }
        }
    }
    world.Quit();
    engine::World::Reset();
    window.reset();
    engine::Log::CloseFile();
    return 0;
}

}  // namespace skyline
