/*
 * Answers questions about the data folder, memory, screen and build from one process-wide state
 * behind a mutex. Setters store overrides there, and getters copy values out under the lock, so no
 * caller holds a reference into it. Where no override is set, the data folder comes from the
 * environment and the memory size from the machine, both looked up afresh on each call after the
 * lock is released.
 */
#include "engine/platform/AppInfo.h"

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include "engine/platform/Host.h"

namespace engine {
namespace {

struct AppState {
    std::mutex mutex;
    std::string dataPath;  // empty: from the environment
    int width = 1280;
    int height = 720;
    float dpi = 0;
    int memoryMb = 0;  // 0: read from the machine
#ifdef NDEBUG
    bool development = false;
#else
    bool development = true;
#endif
};

AppState& State() {
    static AppState s;
    return s;
}

// Unset and empty variables both come back as "", so callers need one test; building a std::string
// from getenv's null would be undefined.
std::string EnvOrEmpty(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

}  // namespace

std::string AppInfo::PersistentDataPath() {
    {
        std::lock_guard lock(State().mutex);
        if (!State().dataPath.empty()) return State().dataPath;
    }
    if (std::string d = EnvOrEmpty("SKYLINE_DATA_DIR"); !d.empty()) return d;
    if (std::string x = EnvOrEmpty("XDG_DATA_HOME"); !x.empty()) return x + "/skyline";
    std::string home = EnvOrEmpty("HOME");
    if (home.empty()) {
        // getpwuid may return a pointer to static storage, so the folder is copied at once.
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    }
    // HOME=/home/u gives /home/u/.local/share/skyline; with no home at all the path is relative to
    // the working directory.
    return (home.empty() ? std::string(".") : home) + "/.local/share/skyline";
}

void AppInfo::SetPersistentDataPath(std::string path) {
    std::lock_guard lock(State().mutex);
    State().dataPath = std::move(path);
}

int AppInfo::SystemMemorySize() {
    {
        std::lock_guard lock(State().mutex);
        if (State().memoryMb > 0) return State().memoryMb;
    }
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("MemTotal:", 0) != 0) continue;
        // Skips the 9 characters of "MemTotal:"; the extraction then passes over the padding and
        // stops before the unit, so 16384000 kB gives 16000.
        std::istringstream s(line.substr(9));
        long long kb = 0;
        s >> kb;
        return static_cast<int>(kb / 1024);
    }
    return 0;
}

void AppInfo::SetSystemMemorySize(int mb) {
    std::lock_guard lock(State().mutex);
    // Negative sizes become 0, the value SystemMemorySize takes as no override.
    State().memoryMb = mb > 0 ? mb : 0;
}

int AppInfo::ScreenWidth() {
    std::lock_guard lock(State().mutex);
    return State().width;
}

int AppInfo::ScreenHeight() {
    std::lock_guard lock(State().mutex);
    return State().height;
}

float AppInfo::ScreenDpi() {
    std::lock_guard lock(State().mutex);
    return State().dpi;
}

void AppInfo::SetScreen(int width, int height, float dpi) {
    std::lock_guard lock(State().mutex);
    State().width = width;
    State().height = height;
    State().dpi = dpi;
}

bool AppInfo::IsDevelopmentBuild() {
    std::lock_guard lock(State().mutex);
    return State().development;
}

void AppInfo::SetDevelopmentBuild(bool on) {
    std::lock_guard lock(State().mutex);
    State().development = on;
}

std::string AppInfo::Platform() { return Host::Current()->IsDevice() ? "device" : "desktop"; }

}  // namespace engine
