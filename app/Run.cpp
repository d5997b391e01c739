#include "app/Run.h"

#include <chrono>
#include <iostream>
#include <thread>

#include "content/Content.h"
#include "engine/scene/Engine.h"

namespace skyline {

int Run(const RunOptions& opt) {
    content::RegisterAll();
    auto& world = engine::World::Current();
    std::string scene = opt.scene.empty() ? content::FirstScene() : opt.scene;
    if (!engine::SceneManager::Exists(scene)) {
        std::cerr << "skyline: no scene named '" << scene << "'\n";
        return 2;
    }
    engine::SceneManager::LoadScene(scene);

    if (!opt.headless) {
        // The window comes with the drawing backend; until then the loop runs headless.
        engine::Debug::LogWarning("No window backend in this build; running headless");
    }

    const float dt = 1.0f / 60.0f;
    int frame = 0;
    double elapsed = 0;
    bool paced = !opt.headless && opt.frames < 0 && opt.seconds < 0;
    // Paced runs follow the wall clock, so a blocking sleep really sleeps.
    engine::Application::SetUsesRealClock(paced);
    auto last = std::chrono::steady_clock::now();
    while (!world.quitRequested()) {
        if (opt.frames >= 0 && frame >= opt.frames) break;
        if (opt.seconds >= 0 && elapsed >= opt.seconds) break;
        float delta = dt;
        if (paced) {
            auto now = std::chrono::steady_clock::now();
            delta = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        world.Step(delta);
        elapsed += delta;
        ++frame;
        if (paced) std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    world.Quit();
    engine::World::Reset();
    return 0;
}

}  // namespace skyline
