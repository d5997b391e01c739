#pragma once
// The mini-map: an orthographic camera over the city that follows its target.
//
// Built so far: the target the player body hands it on resurrection. The map comes with the
// mini-map.

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"

namespace Game {
namespace UI {

class MiniMap : public engine::Behaviour {
public:
    engine::Ptr<engine::GameObject> Target;

    // Throws "MiniMap is not initialized" before one registers.
    static MiniMap* Instance() { return instance.Get(); }
    // The registered map or null.
    static MiniMap* Registered() { return instance.Registered(); }

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<MiniMap> instance;
};

}  // namespace UI
}  // namespace Game
