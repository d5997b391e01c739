#include "game/core/TrafficSlots.h"

#include <array>

#include "engine/scene/Scene.h"
#include "engine/scene/Singleton.h"

namespace Game {

namespace {
struct Slots {
    Slots() {
        // The counts belong to the loaded Game: a fresh load starts from none out.
        loaded = engine::SceneManager::sceneLoaded().Add([this](engine::Scene&, engine::LoadSceneMode mode) {
            if (mode == engine::LoadSceneMode::Single) counts = {};
        });
    }
    // The load event outlives a world's counts: the listener goes with them.
    ~Slots() { engine::SceneManager::sceneLoaded().Remove(loaded); }
    Slots(const Slots&) = delete;
    Slots& operator=(const Slots&) = delete;
    TrafficSlots::Provider* provider = nullptr;
    std::array<int, 3> counts{};
    engine::EventToken loaded{};
};
Slots& The() { return engine::PlainSingleton<Slots>(); }
}  // namespace

void TrafficSlots::Take(Kind kind) {
    if (auto* p = The().provider) return p->TakeSlot(kind);
    ++The().counts[static_cast<int>(kind)];
}

void TrafficSlots::Free(Kind kind) {
    if (auto* p = The().provider) return p->FreeSlot(kind);
    --The().counts[static_cast<int>(kind)];
}

int TrafficSlots::Count(Kind kind) {
    if (auto* p = The().provider) return p->SlotCount(kind);
    return The().counts[static_cast<int>(kind)];
}

void TrafficSlots::SetLimit(Limit limit, int value) {
    if (auto* p = The().provider) p->SetLimit(limit, value);
}

void TrafficSlots::Install(Provider* provider) { The().provider = provider; }

void TrafficSlots::Uninstall(Provider* provider) {
    if (The().provider == provider) The().provider = nullptr;
}

}  // namespace Game
