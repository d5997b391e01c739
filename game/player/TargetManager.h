#pragma once
// Aiming: the auto-aim switch and target that the on-foot camera turns toward. The aiming and
// shot rays of the player come with the player body; until then the manager holds only what the
// camera reads.

#include "engine/base/Math.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"

namespace Game {

class TargetManager : public engine::Behaviour {
public:
    bool UseAutoAim = false;
    engine::Ptr<engine::Transform> AutoAimTarget;
    engine::Vector3 TargetLocalOffset{0, 0, 0};

    // Throws "TargetManager is not initialized" when none registered.
    static TargetManager* Instance() { return instance.Get(); }

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<TargetManager> instance;
};

}  // namespace Game
