#pragma once
// Holds the current player body and its companions, and is the one installer of the world's
// PlayerBody (game/core/PlayerBody.h): the current-body field below installs on assignment. When it is created it finds the scene's
// player body, makes the body's ragdoll when it has a template for one (hidden until used) and
// brings the body up through its PlayerInitializer. It tells the NPCs which hit entity stands for
// the player and whether the player sees them, and swaps the whole body for another template (a
// bought or tested character) and back.
//
// The player body is the scene body or one swapped-in copy of a template: at most one copy
// exists, and the scene body stays, hidden, while a copy is in use. Each body has a ragdoll of its
// own, hidden until a death or a knock-down uses it.

#include <vector>

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "game/camera_input/CameraManager.h"
#include "game/camera_input/Controls.h"
#include "game/player/Player.h"

namespace Game {
namespace Weapons {
class WeaponController;
}
namespace Shop {
class StuffHelper;
}
namespace Players {

class AnimationController;
class PlayerInitializer;

// Brings a fresh body up: the locomotion, the weapon holder, the body and the surface sensor, in
// that order.
class PlayerInitializer : public engine::Behaviour {
public:
    engine::Ptr<Players::AnimationController> PlayerAm;
    engine::Ptr<Weapons::WeaponController> PlayerWc;
    engine::Ptr<Players::Player> PlayerStatus;
    engine::Ptr<Sensors::SurfaceSensor> WaterSensor;

    // Each part left empty is taken from the same object (the sensor from its children); then
    // AnimationController::Initialization, WeaponController::Initialization,
    // Player::Initialization(true) and the sensor's Init.
    void Initialaize();
};

// What a player template names of itself, read by the player manager and the body swap.
class PlayerSetuperHelper : public engine::Behaviour {
public:
    engine::Ptr<Players::Player> PlayerScript;
    engine::Ptr<Weapons::WeaponController> WeaponController;
    engine::Ptr<Players::AnimationController> AnimationController;
    engine::Ptr<PlayerInitializer> Initializer;
    Modes::Type CameraModeType = Modes::Type::ThirdPerson;
    bool Rope = false;
    bool SuperFly = false;
    bool SuperKick = false;
    std::vector<ControlsType> TransformationControlsPanels;
};

class PlayerManager : public engine::Behaviour {
public:
    // The scene body's outfit holders (its own and its ragdoll's).
    engine::Ptr<Shop::StuffHelper> DefaultStuffHelper;
    engine::Ptr<Shop::StuffHelper> DefaultRagdollStuffHelper;
    engine::Ptr<Players::Player> DefaulPlayer;
    engine::Ptr<Weapons::WeaponController> DefaultWeaponController;
    engine::Ptr<Players::AnimationController> DefaulAnimationController;
    engine::LayerMask PlayerSignlineMask;
    float PlayerSignlineRadius = 50;
    // The manager's current body: a handle whose every assignment also installs the body as the
    // world's PlayerBody (for the registered manager, or while none is registered), so the two
    // never disagree, also where a test sets the field itself.
    class CurrentBody {
    public:
        explicit CurrentBody(const PlayerManager* owner) : owner(owner) {}
        CurrentBody(const CurrentBody&) = delete;
        CurrentBody& operator=(const CurrentBody&) = delete;
        CurrentBody& operator=(Players::Player* body);
        CurrentBody& operator=(const engine::Ptr<Players::Player>& body) { return *this = body.get(); }
        Players::Player* get() const { return body.get(); }
        Players::Player* operator->() const { return get(); }
        explicit operator bool() const { return get() != nullptr; }
        operator Players::Player*() const { return get(); }
        operator engine::Ptr<Players::Player>() const { return body; }

    private:
        const PlayerManager* owner;
        engine::Ptr<Players::Player> body;
    };

    // The current body and its companions.
    CurrentBody Player{this};
    engine::Ptr<Weapons::WeaponController> WeaponController;
    engine::Ptr<Players::AnimationController> AnimationController;
    engine::Ptr<Shop::StuffHelper> CurrentStuffHelper;
    engine::Ptr<engine::GameObject> defaultPlayerInstance;
    engine::Ptr<PlayerSetuperHelper> defaultHelper;
    engine::Ptr<engine::GameObject> defaultRagdollInstance;
    engine::Ptr<CameraMode> defaulCameraMode;
    engine::Ptr<engine::GameObject> currPlayerInstance;
    engine::Ptr<engine::GameObject> playerRagdollInstance;

    // The current ragdoll, made (hidden) from the current body's Ragdoll template when there is
    // none; null for a body without one.
    engine::GameObject* PlayerRagdoll();
    // The hit entity the NPCs aim at: the seat of the vehicle the player is in, else the hit
    // entity of the ragdoll the body lies in, else the body.
    Damage::HitEntity* PlayerAsTarget() const;
    // The current body is getting into or out of a vehicle.
    bool IsGettingInOrOut() const;

    // The body swap of the player changers: the current body is replaced by a copy of the
    // template at its place (the scene body is hidden, a swapped-in copy destroyed), with a
    // ragdoll of its own, the managers, the HUD and the camera handed to it. A template without
    // a PlayerSetuperHelper naming its parts is refused with an error, and nothing changes.
    void SwitchPlayer(const engine::Template* playerTemplate);
    // Back to the scene body, where the current body stands; nothing when it is the current one.
    void ResetPlayer();

    // A ray from the player's shot point toward the target's, of maxDistance, hits nothing on
    // PlayerSignlineMask (false without a player or target).
    bool OnPlayerSignline(const Damage::HitEntity* target, float maxDistance) const;
    bool OnPlayerSignline(const Damage::HitEntity* target) const { return OnPlayerSignline(target, PlayerSignlineRadius); }
    // A line from the player's position to the target's hits nothing on PlayerSignlineMask.
    bool OnPlayerSignline(const engine::Transform* target) const;

    // The registered manager, else the first in the loaded scenes, else null.
    static PlayerManager* Instance() { return instance.Get(); }

    // The scene body's helper, found first when missing.
    PlayerSetuperHelper* GetDefaultHelper();
    // Finds the scene's body, takes its companions, makes its ragdoll and brings it up.
    void SetDefualtPlayer();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // A swapped-in copy and what it holds go: its pooled parts (weapons) back to their pools
    // first, so the pools never count a destroyed copy as in use.
    void DestroySwappedBody(engine::GameObject* body);
    // The ragdoll of the current body: destroyed unless it is the scene body's, which is hidden.
    void DropCurrentRagdoll();
    // The camera's start mode of the helper's kind (the scene's start mode for the scene body).
    void ResetCamera(const PlayerSetuperHelper& helper, bool sceneBody);

    static inline engine::SceneSingleton<PlayerManager> instance{{.missing = engine::WhenMissing::FindInScene}};
};

}  // namespace Players
}  // namespace Game
