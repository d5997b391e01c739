#pragma once
// The player's death, from the body's fall to a fresh start of the scene: a black fade over the
// death panel, the enemies around the body sent back to their pools, the body respawned at the
// nearest respawn point behind the black screen, a typed death message, a second fade, the
// progress wipe and a reload of the scene. It also gives the ragdoll that a killing damage type
// calls for.
//
// The sequence is a per-frame routine of the manager: the fades step once a frame at the end of
// the frame (so they go on while the game is paused, and their length is counted in frames),
// the typing and the wait are game seconds. One death runs one sequence.

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/base/Event.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/time/Coroutine.h"
#include "engine/ui/UIAll.h"
#include "game/core/GameEvents.h"
#include "game/damage/DamageType.h"
#include "game/damage/HitEntity.h"

namespace Game {
class LoadSceneController;
class MenuPanelManager;
namespace Players {

class Player;

class PlayerDieManager : public engine::Behaviour {
public:
    // The death screen's parts.
    struct UILinks {
        engine::Ptr<Game::MenuPanelManager> MenuManager;
        engine::Ptr<engine::Animator> DeadPanel;
        engine::Ptr<engine::Image> BlackScreen;  // the first fade
        engine::Ptr<engine::Text> DeadMessageText;
        engine::Ptr<engine::Image> BlackScreen2;  // the second fade
    };
    struct RagdolChanger {
        Damage::DamageType LastHitDamageType = Damage::DamageType::Instant;
        const engine::Template* ChangedRagdoll = nullptr;
    };
    using PlayerDied = engine::Event<float>;       // (time of death)
    using PlayerResurrect = engine::Event<float>;  // (resurrection time)

    // The scene change run at the end of the sequence.
    engine::Ptr<Game::LoadSceneController> LoadSceneController;
    UILinks Links;
    // Alpha at which the first fade stops.
    float BlackScreenLevel = 1;
    // Alpha added per frame by the first fade (twice this by the second).
    float FadeSpeed = 0.1f;
    std::string DeadMessage;
    // Seconds between two typed characters.
    float TextTypingDelay = 0.2f;
    // Seconds the full message stays before the second fade.
    float WaitingTime = 1.0f;
    // The body drops its current weapon on respawn.
    bool LostWeaponAfterDead = true;
    // At least one.
    std::vector<engine::Ptr<engine::GameObject>> RessurectPoints;
    // Set when the player dies at the wheel: the death counts as a crash.
    bool dieInCar = false;
    std::vector<RagdolChanger> RagdolChangers;
    PlayerDied PlayerDiedEvent;
    PlayerResurrect PlayerResurrectEvent;
    // A death sequence is running.
    bool deadEventTriggered = false;

    // The registered manager, else the first in the loaded scenes, else null.
    static PlayerDieManager* Instance() { return instance.Get(); }

    // Starts the death sequence and reports the death with its cause; ignored while one runs.
    void OnPlayerDie();
    // How the body died, from its killing hit: water drowns, a blast is an explosion, bullets and
    // energy shots are shooting, a hard landing (the body's own hit) a fall and any other contact
    // a crash, as is every death at the wheel; anything else has no cause.
    static DethType DeathCause(const Damage::HitEntity& body, bool inCar);
    // The first changer for the type; null without one.
    const engine::Template* GetSpecificRagdoll(Damage::DamageType lastDamageType) const;
    // The first fade's image black and clear, the message empty.
    void ResetPanel();
    // The body restored at the nearest respawn point.
    void RessurectPlayer();
    // The player manager's current body.
    Players::Player* player() const;
    // The respawn point nearest to `position`: the first of several at the same distance.
    engine::GameObject* NearestRessurectPoint(const engine::Vector3& position) const;

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    engine::Coroutine DeathSequence();

    static inline engine::SceneSingleton<PlayerDieManager> instance{{.missing = engine::WhenMissing::FindInScene}};
};

}  // namespace Players
}  // namespace Game
