#pragma once
// The camera kit's stopwatch table.

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace Game::Kit {

// Stopwatches by key.
class Profiler {
public:
    static void Start(const std::string& key);
    static void Stop(const std::string& key);
    // "<key> <ms> [ms] | <us> [us]" per key, in key order.
    static std::vector<std::string> GetResults();
    static void Clear() { timeSegments().clear(); }

private:
    struct Stopwatch {
        std::chrono::steady_clock::time_point started;
        std::chrono::steady_clock::duration elapsed{0};
        bool running = false;
    };
    static std::map<std::string, Stopwatch>& timeSegments();
};

}  // namespace Game::Kit
