/*
 * Times named stretches of code with the steady clock, in one table of stopwatches by key that
 * Start fills, Stop closes and GetResults turns into text.
 */
#include "game/camera_input/Profiler.h"

namespace Game::Kit {

// --- Profiler ---

std::map<std::string, Profiler::Stopwatch>& Profiler::timeSegments() {
    static std::map<std::string, Stopwatch> segments;
    return segments;
}

void Profiler::Start(const std::string& key) {
    Stopwatch& w = timeSegments()[key];
    // A repeated Start drops the time gathered before and begins again from zero.
    w.elapsed = {};
    w.started = std::chrono::steady_clock::now();
    w.running = true;
}

void Profiler::Stop(const std::string& key) {
    auto it = timeSegments().find(key);
    // An unknown key or a second Stop changes nothing, and find adds no entry.
    if (it == timeSegments().end() || !it->second.running) return;
    it->second.elapsed += std::chrono::steady_clock::now() - it->second.started;
    it->second.running = false;
}

std::vector<std::string> Profiler::GetResults() {
    std::vector<std::string> lines;
    for (const auto& [key, w] : timeSegments()) {
        auto elapsed = w.elapsed;
        // A running watch shows its time so far and keeps running.
        if (w.running) elapsed += std::chrono::steady_clock::now() - w.started;
        long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
        long long us = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
        lines.push_back(key + " " + std::to_string(ms) + " [ms] | " + std::to_string(us) + " [us]");
    }
    return lines;
}

}  // namespace Game::Kit
