#pragma once
// The player's death sequence and the ragdoll a killing damage type calls for.
//
// Built so far: what the body calls when it dies and falls: one sequence per death (the start and
// its event), the ragdoll by damage type and the respawn points. The fades, the clean-up, the
// respawn and the scene reload come with the death sequence.

#include <vector>

#include "engine/base/Event.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "game/damage/DamageType.h"

namespace Game {
namespace Players {

class PlayerDieManager : public engine::Behaviour {
public:
    struct RagdolChanger {
        Damage::DamageType LastHitDamageType = Damage::DamageType::Instant;
        const engine::Template* ChangedRagdoll = nullptr;
    };
    using PlayerDied = engine::Event<float>;       // (time of death)
    using PlayerResurrect = engine::Event<float>;  // (resurrection time)

    std::vector<engine::Ptr<engine::GameObject>> RessurectPoints;
    std::vector<RagdolChanger> RagdolChangers;
    bool dieInCar = false;
    bool deadEventTriggered = false;
    PlayerDied PlayerDiedEvent;
    PlayerResurrect PlayerResurrectEvent;

    // The registered manager, else the first in the loaded scenes, else null.
    static PlayerDieManager* Instance() { return instance.Get(); }

    // Starts the death sequence; ignored while one runs.
    void OnPlayerDie() {
        if (deadEventTriggered) return;
        deadEventTriggered = true;
        PlayerDiedEvent(engine::Time::time());
    }
    // The first changer for the type; null without one.
    const engine::Template* GetSpecificRagdoll(Damage::DamageType lastDamageType) const {
        for (const auto& changer : RagdolChangers)
            if (changer.LastHitDamageType == lastDamageType) return changer.ChangedRagdoll;
        return nullptr;
    }

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<PlayerDieManager> instance{{.missing = engine::WhenMissing::FindInScene}};
};

}  // namespace Players
}  // namespace Game
