/*
 * Keeps a listener list per pool copy, keyed by a handle to it; AddEvent fills the list and
 * ProcessEvents empties it as it runs the callbacks.
 */
#include "game/core/PoolEventProcessor.h"

#include <exception>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"

namespace Game {

bool PoolEventProcessor::AddEvent(engine::GameObject* copy, PoolEvent callback) {
    engine::Event<engine::GameObject*>& list = events[engine::Ptr<engine::GameObject>(copy)];
    if (list.Contains(callback)) return false;
    list.Add(std::move(callback));
    return true;
}

void PoolEventProcessor::ProcessEvents(engine::GameObject* copy) {
    engine::Ptr<engine::GameObject> key(copy);
    auto it = events.find(key);
    if (it == events.end()) return;
    std::vector<PoolEvent> list = it->second.Listeners();
    // The entry goes before the first callback runs, so a callback that calls ProcessEvents again
    // for the same copy does not start the list over.
    events.erase(it);
    for (auto e = list.rbegin(); e != list.rend(); ++e) {
        // Asked at each turn, because an earlier callback may have destroyed this one's target.
        if (!e->Alive()) continue;
        try {
            (*e)(copy);
        } catch (const engine::Exception& ex) {
            engine::Debug::LogError("{0}\n{1}", ex.what(), ex.stackTrace());
        } catch (const std::exception& ex) {
            engine::Debug::LogError("{0}\n{1}", ex.what(), engine::StackTrace());
        }
    }
    events.erase(key);
}

int PoolEventProcessor::EventCount(const engine::GameObject* copy) const {
    auto it = events.find(engine::Ptr<engine::GameObject>(const_cast<engine::GameObject*>(copy)));
    return it == events.end() ? 0 : static_cast<int>(it->second.Count());
}

}  // namespace Game
