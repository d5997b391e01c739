/*
 * Keeps process-wide application settings and startup hooks in one shared state, while quit
 * requests and simulated sleeping go to the current World. Hooks run in the order they were
 * registered, and the clock setting decides whether Sleep blocks the thread.
 */
#include "engine/scene/Application.h"

#include <chrono>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "engine/time/Clock.h"

namespace engine {
namespace {
struct AppState {
    std::vector<std::function<void()>> hooks;
    int targetFrameRate = -1;
    bool isEditor = false;
    bool isMobile = false;
    bool realClock = false;
};
// Built on the first call, so a static initialiser in another source file can register a hook
// before main.
AppState& S() {
    static AppState s;
    return s;
}
}  // namespace

bool Application::runInBackground = false;

void Application::RegisterStartupHook(std::function<void()> hook) { S().hooks.push_back(std::move(hook)); }

void Application::RunStartupHooks() {
    for (auto& h : S().hooks) {
        // Caught per hook, so one that throws a std::exception is logged and the later ones still
        // run.
        try {
            h();
        } catch (const std::exception& e) {
            Debug::LogException(e);
        }
    }
}

void Application::Sleep(float seconds) {
    if (seconds <= 0) return;
    if (S().realClock) {
        std::this_thread::sleep_for(std::chrono::duration<float>(seconds));
        return;
    }
    // Simulated sleep returns at once: 0.5 moves both of these times forward by 0.5 without
    // blocking the thread.
    auto& c = World::Current().clock();
    c.realtime += seconds;
    c.unscaledTime += seconds;
}
void Application::SetUsesRealClock(bool real) { S().realClock = real; }
bool Application::usesRealClock() { return S().realClock; }

void Application::Quit() { World::Current().RequestQuit(); }
bool Application::quitRequested() { return World::Current().quitRequested(); }
bool Application::isPlaying() { return true; }
int Application::targetFrameRate() { return S().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { S().targetFrameRate = fps; }
bool Application::isEditor() { return S().isEditor; }
void Application::SetIsEditor(bool v) { S().isEditor = v; }
bool Application::isMobilePlatform() { return S().isMobile; }
void Application::SetIsMobilePlatform(bool v) { S().isMobile = v; }

}  // namespace engine
