#pragma once
// Before-return callbacks of taken pool copies. Whoever keeps a reference to a taken copy
// registers one and drops the reference in it. Each runs once, just before its copy goes back.

#include <unordered_map>

#include "engine/base/Event.h"
#include "engine/base/Object.h"

namespace engine {
class GameObject;
}

namespace Game {

class PoolEventProcessor {
public:
    // One callback: void(poolingObject), the copy about to go back. The identity rules are the
    // engine's listeners': one made from a target and a method equals any other made from the
    // same pair, one made from a plain callable only its copies, and one whose target is an
    // engine object is skipped once that object is destroyed.
    using PoolEvent = engine::Event<engine::GameObject*>::Listener;

    // False when an equal callback is already registered for this copy.
    bool AddEvent(engine::GameObject* copy, PoolEvent callback);
    // Runs the copy's callbacks from the last registered to the first, each in its own guard
    // (an error is logged with its stack trace and the next one still runs), then forgets them.
    // Callbacks registered while they run are dropped too: the copy is on its way back.
    void ProcessEvents(engine::GameObject* copy);
    int EventCount(const engine::GameObject* copy) const;

private:
    std::unordered_map<engine::Ptr<engine::GameObject>, engine::Event<engine::GameObject*>> events;
};

}  // namespace Game
