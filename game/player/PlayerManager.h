#pragma once
// Holds the current player body and its companions. When it is created it finds the scene's
// player body, makes the body's ragdoll when it has a template for one (hidden until used) and
// brings the body up through its PlayerInitializer.
//
// Built so far: that start-up, the current body and the line-of-sight checks. The target the NPCs
// aim at and the body swap come with the player's death and respawn.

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
    engine::Ptr<Players::Player> DefaulPlayer;
    engine::Ptr<Weapons::WeaponController> DefaultWeaponController;
    engine::Ptr<Players::AnimationController> DefaulAnimationController;
    engine::LayerMask PlayerSignlineMask;
    float PlayerSignlineRadius = 50;
    // The current body and its companions.
    engine::Ptr<Players::Player> Player;
    engine::Ptr<Weapons::WeaponController> WeaponController;
    engine::Ptr<Players::AnimationController> AnimationController;
    engine::Ptr<engine::GameObject> defaultPlayerInstance;
    engine::Ptr<PlayerSetuperHelper> defaultHelper;
    engine::Ptr<engine::GameObject> defaultRagdollInstance;
    engine::Ptr<CameraMode> defaulCameraMode;
    engine::Ptr<engine::GameObject> currPlayerInstance;
    engine::Ptr<engine::GameObject> playerRagdollInstance;

    // The body swap of the player changers: to a body made from the template, and back to the
    // scene body. The swap comes with the player's death and respawn; until then the scene body
    // stays.
    void SwitchPlayer(const engine::Template*) {}
    void ResetPlayer() {}
    // The entity the NPCs aim at. Until the player's death and respawn bring the vehicle seat and
    // the lying body, the current body.
    Damage::HitEntity* PlayerAsTarget() const { return Player.get(); }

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
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<PlayerManager> instance{{.missing = engine::WhenMissing::FindInScene}};
};

}  // namespace Players
}  // namespace Game
