#pragma once
// Metro fast travel: the stations and their coordinator.
//
// Built so far: what the player's sensor sets when it stands at a station (the current station)
// and the manager's accessor. Entering, the map and the ride come with the metro.

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"

namespace Game {
namespace Traffic {

class Metro : public engine::Behaviour {};

class MetroManager : public engine::Behaviour {
public:
    // The station the player is at or last came through.
    engine::Ptr<Metro> CurrentMetro;

    // Throws "Metro Manager not find" when none registered.
    static MetroManager* Instance() { return instance.Get(); }
    static MetroManager* Registered() { return instance.Registered(); }

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<MetroManager> instance{{.missingText = "Metro Manager not find"}};
};

}  // namespace Traffic
}  // namespace Game
