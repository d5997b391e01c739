#pragma once
// What happened, in order. Tests and their stand-ins write short texts ("Player.Awake",
// "B.Drop", "NpcKilled Victim by Player Gang") and a test asserts on the whole sequence at once.
// EngineTest clears it before every test.

#include <string>
#include <string_view>
#include <vector>

namespace skyline_test {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// The journal without the entries that contain `fragment`.
inline std::vector<std::string> JournalWithout(std::string_view fragment) {
    std::vector<std::string> out;
    for (const std::string& e : Journal())
        if (e.find(fragment) == std::string::npos) out.push_back(e);
    return out;
}

// The journal without the per-frame hooks (FixedUpdate, Update, LateUpdate).
inline std::vector<std::string> JournalWithoutFrameHooks() { return JournalWithout("Update"); }

}  // namespace skyline_test
